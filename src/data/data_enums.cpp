#include "data/data_enums.h"
#include "frame/guids.h"

namespace k10::data {

const com::EnumInfo& QelFDHelpCommandEnum() {
    static const com::EnumInfo e{L"QelFDHelpCommand", frame::guids::kEnumQelFDHelpCommand,
        {
            {L"qelFDHelpCommandHelp", 258},  // Shows help on a command
            {L"qelFDHelpContents", 3},       // Shows the contents topic of the help file
            {L"qelFDHelpContext", 1},        // Shows the topic of HelpContext
            {L"qelFDHelpContextPopup", 8},   // Shows the topic of HelpContext in a pop-up window
            {L"qelFDHelpForceFile", 9},      // Makes sure the help file is shown in the right font
            {L"qelFDHelpHelpOnHelp", 4},     // Shows help on using help
            {L"qelFDHelpIndex", 3},          // Shows the index of the help file
            {L"qelFDHelpKey", 257},          // Shows the topic of the keyword HelpKey
            {L"qelFDHelpPartialKey", 261},   // Shows the topic of a keyword, or the keyword search when it is ambiguous
            {L"qelFDHelpQuit", 2},           // Closes the help window
            {L"qelFDHelpSetContents", 5},    // Makes HelpContext the contents topic
            {L"qelFDHelpSetIndex", 5},       // Makes HelpContext the index topic
        },
        L"The help commands of the file dialog's HelpCommand"};
    return e;
}

}  // namespace k10::data
