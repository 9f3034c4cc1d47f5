#include "cli/ChosenAccounts.h"

#include <QFileInfo>

#include "cli/Verb.h"
#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"

namespace cli {

namespace {
const QString kSection = QStringLiteral("Chosen");

struct Key {
    const char* name;
    QString connections::AccountSets::*field;
};

const Key kKeys[] = {
    {"DBName", &connections::AccountSets::DBName},     {"ZTName", &connections::AccountSets::ZTName},
    {"DBT3Name", &connections::AccountSets::DBT3Name}, {"ZTT3Name", &connections::AccountSets::ZTT3Name},
    {"ZTT3Code", &connections::AccountSets::ZTT3Code}, {"ZTT3iYear", &connections::AccountSets::ZTT3iYear},
};
} // namespace

QString chosenAccountSetsFile() { return core::GetApplicationPath() + QStringLiteral("vexa-import.ini"); }

void saveChosenAccountSets(const connections::AccountSets& sets)
{
    core::IniFile ini(chosenAccountSetsFile());
    for (const Key& k : kKeys)
        ini.writeString(kSection, QString::fromLatin1(k.name), sets.*k.field);
    if (!ini.save(true))
        throw core::VexaError(
            QStringLiteral("无法写入文件[%1]（%2），账套选择未保存。").arg(chosenAccountSetsFile(), ini.lastError()));
}

connections::AccountSets restoreChosenAccountSets()
{
    const core::IniFile ini(chosenAccountSetsFile());
    connections::AccountSets sets;
    for (const Key& k : kKeys)
        sets.*k.field = ini.readString(kSection, QString::fromLatin1(k.name));
    return sets;
}

std::vector<connections::TZTEntry> listAccountSets(connections::ZTServer server)
{
    using namespace connections;
    try {
        return IniZTList(server);
    } catch (const core::VexaError& e) {
        const bool vexa = server == ZTServer::Vexa;
        const QString file = vexa ? kVexaSettingsFile : kT3SettingsFile;
        if (QFileInfo::exists(core::GetApplicationPath() + file))
            throw;
        throw core::VexaError(e.message()
                                  + QStringLiteral(
                                        "\n尚未设置%1账套服务器（程序文件夹中没有 %2）：请先用 vexa-import link %3 "
                                        "--server 地址 --user 用户 链接服务器，或用 vexa-import demo 建立演示服务器。")
                                        .arg(vexa ? QStringLiteral("Vexa") : QStringLiteral("T3"), file,
                                             vexa ? QStringLiteral("vexa") : QStringLiteral("t3")),
                              e.title());
    }
}

connections::TZTEntry useAccountSet(connections::AccountSets& sets, connections::ZTServer server, const QString& name)
{
    using namespace connections;
    const std::vector<TZTEntry> list = listAccountSets(server);
    const TZTEntry* found = findZTEntry(list, name);
    for (size_t i = 0; !found && i < list.size(); ++i) {
        const TZTEntry& e = list[i];
        if (e.ZTName.isEmpty())
            continue;
        if (e.DBName.compare(name, Qt::CaseInsensitive) == 0
            || (server == ZTServer::T3 && e.cAcc_Id + QLatin1Char('_') + e.iYear == name))
            found = &e;
    }
    const bool vexa = server == ZTServer::Vexa;
    if (!found || name.trimmed().isEmpty())
        throw core::VexaError(vexa ? QStringLiteral("Vexa账套服务器上没有账套[%1]。").arg(name)
                                   : QStringLiteral("T3账套服务器上没有账套[%1]。").arg(name));
    const TZTEntry entry = *found;
    if (vexa && vexaVersionCoding(entry.DBName) < kLowestVersionCoding)
        throw core::VexaError(kVersionTooLow, QStringLiteral("提示"));
    sets = chooseZTEntry(sets, server, list, entry.ZTName);
    return entry;
}

std::vector<Option> accountSetOptions()
{
    return {{QStringLiteral("--account"), QStringLiteral("NAME"),
             QStringLiteral("本次使用的Vexa账套（账套名或数据库名；不改变 use 所作的选择）")},
            {QStringLiteral("--t3"), QStringLiteral("NAME"),
             QStringLiteral("本次使用的T3账套（账套名、数据库名或“账套号_年度”；不改变 use 所作的选择）")}};
}

connections::AccountSets chooseAccountSets(const Args& args)
{
    connections::AccountSets sets = restoreChosenAccountSets();
    const QString vexa = option(args, QStringLiteral("--account"));
    if (!vexa.isEmpty())
        useAccountSet(sets, connections::ZTServer::Vexa, vexa);
    const QString t3 = option(args, QStringLiteral("--t3"));
    if (!t3.isEmpty())
        useAccountSet(sets, connections::ZTServer::T3, t3);
    return sets;
}

void requireVexaAccountSet(const connections::AccountSets& sets)
{
    if (sets.ZTName.isEmpty())
        throw core::VexaError(imports::kNoAccountSetChosen + QStringLiteral("（vexa-import use vexa 账套名）"),
                              QStringLiteral("提示"));
}

void requireT3AccountSet(const connections::AccountSets& sets)
{
    if (sets.ZTT3Name.trimmed().isEmpty())
        throw core::VexaError(QStringLiteral("请先选择需要导入的T3账套!（vexa-import use t3 账套名）"),
                              QStringLiteral("提示"));
}

} // namespace cli
