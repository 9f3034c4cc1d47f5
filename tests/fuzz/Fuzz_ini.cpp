// The settings-file reader: any bytes, read as the program reads its settings, a key written
// and the file read back.
#include "FuzzFile.h"
#include "core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::inputFile(data, size, "input.ini");
    core::IniFile ini(path);
    const QString section = QStringLiteral("SYS");
    for (const char* key : {"SQLIP", "SQLSa", "SQLPass", "ConetOk"}) {
        (void)ini.readString(section, QString::fromLatin1(key));
        (void)ini.readInteger(section, QString::fromLatin1(key), 7);
    }
    (void)ini.hasSection(QStringLiteral("Chosen"));
    ini.writeString(section, QStringLiteral("SQLIP"), QStringLiteral("embedded:演示"));
    if (!ini.save())
        return 0;
    const core::IniFile back(path);
    if (back.readString(section, QStringLiteral("SQLIP")) != QStringLiteral("embedded:演示"))
        std::abort(); // a key written is a key read
    return 0;
}
