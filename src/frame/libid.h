// The member ids of the library functions (members of both Library and Global). They are fixed:
// early-bound clients compile against them, so a new function takes a new number.
#pragma once
#include <windows.h>

namespace k10::frame::libid {
enum : DISPID {
    ByteArrayToString = 1, Charts = 2, CollectionToList = 3, CommandLine = 4, Compute = 5,
    CutArray = 6, DebugPrint = 7, DebugPrintOuts = 8, Decr = 9, FinalizeString = 10, GetFiles = 11,
    GetSubDir = 12, GlobalMessages = 13, Incr = 14, IniEntry = 15, IsArrayEmpty = 16,
    IsArrayStatic = 17, IsValidDir = 18, IsValidFile = 19, Keyboard = 20, ListToCollection = 21,
    ListToStringArray = 22, LoadQelIcon = 23, LogFile = 24, LogText = 25, MakeDir = 26, Max = 27,
    MergeArrays = 28, MessageBeep = 29, Min = 30, NewTag = 31, ShowAbout = 32,
    StringArrayToList = 33, StringToByteArray = 34, SwapVars = 35, TransformArray = 36,
    TransformPArray = 37, Qel = 38, QelLBound = 39, QelMousePointer = 40, QelUBound = 41,
    VarSets = 42,
};
}  // namespace k10::frame::libid
