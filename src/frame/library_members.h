// The library functions: one table for the Library object and the application object Global.
// Subsystems contribute their members; an entry flagged mGlobalOnly or mLibraryOnly belongs
// to one form only.
#pragma once
#include <vector>
#include "com/member.h"

namespace k10 {

// Member ids, in the order of the interface.
namespace libid {
enum : DISPID {
    ByteArrayToString = 1, Charts, CollectionToList, CommandLine, Compute, CutArray, DebugPrint,
    DebugPrintOuts, Decr, FinalizeString, GetFiles, GetSubDir, GlobalMessages, Incr, IniEntry,
    IsArrayEmpty, IsArrayStatic, IsValidDir, IsValidFile, Keyboard, ListToCollection,
    ListToStringArray, LoadQelIcon, LogFile, LogText, MakeDir, Max, MergeArrays, MessageBeep, Min,
    NewTag, ShowAbout, StringArrayToList, StringToByteArray, SwapVars, TransformArray,
    TransformPArray, Qel, QelLBound, QelMousePointer, QelUBound, VarSets,
};
}  // namespace libid

// Every library function, in member-id order, without the entries flagged `exclude`.
std::vector<com::Member> LibraryFunctions(uint16_t exclude);

// Contributions of the subsystems.
std::vector<com::Member> FrameFunctions();
std::vector<com::Member> AboutFunctions();
std::vector<com::Member> ExprFunctions();
std::vector<com::Member> MsgFunctions();
std::vector<com::Member> ArrayFunctions();
std::vector<com::Member> FileFunctions();
std::vector<com::Member> ListFunctions();
std::vector<com::Member> StringFunctions();

}  // namespace k10
