// Build step: writes the finished help page (the hand-written page with the import kinds'
// column tables) beside the programs.
#include <QCoreApplication>
#include <cstdio>

#include "core/VexaError.h"
#include "help/HelpColumns.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vexa-helppage PAGE OUT\n");
        return 2;
    }
    try {
        help::writeFinishedPage(args[1], args[2]);
    } catch (const core::VexaError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
