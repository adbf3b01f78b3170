// kivxal: the library's main services from the command line.
#include "CommandLine.h"
#include "ToolCommands.h"
#include "ToolOutput.h"

#include "KivConsole.h"
#include "KivXalVersion.h"

namespace {

int RunLine(CommandLine& ioLine, ToolOutput& ioOut) {
    if (ioLine.WantsHelp()) {
        const std::string usage = ioLine.Usage();
        ioOut.Write(usage.data(), usage.size());
        return ExitDone;
    }
    if (ioLine.WantsVersion()) {
        ioOut.Line("kivxal " KIVXAL_VERSION_STRING);
        return ExitDone;
    }
    return ioLine.Run(ioOut);
}

}  // namespace

int main(int argc, char** argv) {
    KivUtf8Arguments(&argc, &argv);
    CommandLine line;
    if (!line.Parse(argc, argv)) return ExitUsage;
    ToolOutput out;
    const int code = RunLine(line, out);
    // A result that did not reach standard output is an error of the run.
    return out.Flush() ? code : ExitNothingFound;
}
