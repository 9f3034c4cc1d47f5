// A UFO report file read and converted into the report sheet, formulas included, as the UFO
// page loads it; the sheet is then stored as a template text and read back.
#include "FuzzFile.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "reports/ReportSheet.h"
#include "reports/UfoReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::inputFile(data, size, "input.xml");
    reports::ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    // A chart in which accounts starting with 1 are debit accounts.
    const bool built = reports::T3UFOXMLOpen(path, sheet, state, prompter, [](const QString& code) {
        return code.startsWith(QLatin1Char('1')) ? QStringLiteral("D")
               : code.isEmpty()                  ? QString()
                                                 : QStringLiteral("C");
    });
    if (built) {
        reports::ReportSheet back;
        back.LoadFromBase64Str(sheet.SaveToBase64Str());
        if (!(back == sheet))
            std::abort(); // a template must read back exactly
    }
    return 0;
}
