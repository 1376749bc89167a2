// The member ids of the library functions (members of both Library and Global), in the order
// of the interface. The subsystems declare their functions with these ids.
#pragma once
#include <windows.h>

namespace k10::libid {
enum : DISPID {
    ByteArrayToString = 1, Charts, CollectionToList, CommandLine, Compute, CutArray, DebugPrint,
    DebugPrintOuts, Decr, FinalizeString, GetFiles, GetSubDir, GlobalMessages, Incr, IniEntry,
    IsArrayEmpty, IsArrayStatic, IsValidDir, IsValidFile, Keyboard, ListToCollection,
    ListToStringArray, LoadQelIcon, LogFile, LogText, MakeDir, Max, MergeArrays, MessageBeep, Min,
    NewTag, ShowAbout, StringArrayToList, StringToByteArray, SwapVars, TransformArray,
    TransformPArray, Qel, QelLBound, QelMousePointer, QelUBound, VarSets,
};
}  // namespace k10::libid
