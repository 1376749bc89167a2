/*
 * Builds the four tables of named error numbers that the type library offers to automation
 * clients. Each function holds its table in a static local, fills it on the first call and returns
 * the same object from then on, so TheLibrary can take its address. The library's own numbers come
 * from the K10_QEL_ERRORS list, while the runtime error numbers are written out as plain values
 * such as 9. Nothing here raises an error: the tables only give names to numbers, and RaiseError
 * and RaiseRuntime do not consult them.
 */
#include "frame/error_enums.h"
#include "frame/errors.h"
#include "frame/guids.h"

namespace k10::frame {

// The values are the HRESULT constants of frame/error_numbers.h, not bare offsets: qelErrBadParam,
// offset 1, is 0x80040401, and qelErrIndexOutOfRange, offset 19, is 0x80040413. These are the same
// numbers that RaiseError throws. qelError and qelErrAwaitTerm share offset 0 and so the value
// 0x80040400, which means that a number cannot always be turned back into a single name.
const com::EnumInfo& QelErrorsEnum() {
// A wide literal from a macro argument takes two steps: # first makes the narrow literal, then ##
// pastes the L onto it, as in "qelErrBadParam" becoming L"qelErrBadParam". Writing L beside # in
// one macro would leave two separate tokens, which do not compile.
#define K10_WIDE(text) L##text
#define K10_QEL_ERROR_ENTRY(name, offset) {K10_WIDE(#name), name},
    static const com::EnumInfo e{L"QelErrors", guids::kEnumQelErrors, {K10_QEL_ERRORS(K10_QEL_ERROR_ENTRY)},
        L"Error numbers of the library"};
#undef K10_QEL_ERROR_ENTRY
#undef K10_WIDE
    return e;
}

// The bounds in the name are the lowest and highest values of the table, so an entry outside 3 to
// 98 would make the name untrue. The values are the plain n that RaiseRuntime takes;
// RuntimeErrorNumber turns 9 into 0x800A0009, and RuntimeErrorOf turns that back into 9.
// Collection raises 5, 9, 13, 91 and 94 as literals, so editing a value here does not change what
// is raised.
const com::EnumInfo& QelRtErrors3To98Enum() {
    // The entries ascend with gaps. A number without an entry, such as 4, has no name for clients,
    // but RaiseRuntime accepts it all the same.
    static const com::EnumInfo e{L"QelRtErrors3To98", guids::kEnumQelRtErrors3To98,
        {
            {L"qelRtErrReturnWithoutGosub", 3},
            {L"qelRtErrBadCall", 5},
            {L"qelRtErrOverflow", 6},
            {L"qelRtErrOutOfMemory", 7},
            {L"qelRtErrSubscriptOutOfRange", 9},
            {L"qelRtErrArrayFixedOrLocked", 10},
            {L"qelRtErrDivisionByZero", 11},
            {L"qelRtErrTypeMismatch", 13},
            {L"qelRtErrOutOfStringSpace", 14},
            {L"qelRtErrExpressionTooComplex", 16},
            {L"qelRtErrCantPerformRequestedOperation", 17},
            {L"qelRtErrUserAbort", 18},
            {L"qelRtErrResumeWithoutError", 20},
            {L"qelRtErrOutOfStackSpace", 28},
            {L"qelRtErrSubFunctionPropertyNotDefined", 35},
            {L"qelRtErrTooManyDllClients", 47},
            {L"qelRtErrErrorInLoadingDll", 48},
            {L"qelRtErrBadDllCallingConvention", 49},
            {L"qelRtErrInternalError", 51},
            {L"qelRtErrBadFileNameOrNumber", 52},
            {L"qelRtErrFileNotFound", 53},
            {L"qelRtErrBadFileMode", 54},
            {L"qelRtErrFileAlreadyOpen", 55},
            {L"qelRtErrDeviceIOError", 57},
            {L"qelRtErrFileAlreadyExists", 58},
            {L"qelRtErrBadRecordLength", 59},
            {L"qelRtErrDiskFull", 61},
            {L"qelRtErrInputPastEOF", 62},
            {L"qelRtErrBadRecordNumber", 63},
            {L"qelRtErrTooManyFiles", 67},
            {L"qelRtErrDeviceUnavailable", 68},
            {L"qelRtErrPermissionDenied", 70},
            {L"qelRtErrDiskNotReady", 71},
            {L"qelRtErrCantRenameWithDifferentDrive", 74},
            {L"qelRtErrPathOrFileAccessError", 75},
            {L"qelRtErrPathNotFound", 76},
            {L"qelRtErrObjectVariableNotSet", 91},
            {L"qelRtErrForLoopNotInitialized", 92},
            {L"qelRtErrInvalidComparePattern", 93},
            {L"qelRtErrInvalidUseOfNull", 94},
            {L"qelRtErrFriendFunctionOnInstanceOfNonDefiningClass", 97},
            {L"qelRtErrPropertyMethodCantReturnPrivateObject", 98},
        },
        L"Runtime error numbers"};
    return e;
}

// Collection raises one number of this range, 457, for a key in use. It is thrown as 0x800A01C9,
// whose low 16 bits, 0x01C9, are 457 again.
const com::EnumInfo& QelRtErrors298To746Enum() {
    // Clients use these names in their source, so a renamed entry stops them from compiling. A
    // changed value is harder to notice: clients compiled earlier keep the old number as a
    // constant.
    static const com::EnumInfo e{L"QelRtErrors298To746", guids::kEnumQelRtErrors298To746,
        {
            {L"qelRtErrCantLoadSystemDll", 298},
            {L"qelRtErrBlockDeviceNameInFileName", 320},
            {L"qelRtErrInvalidFileFormat", 321},
            {L"qelRtErrCantCreateNecessaryTemporaryFile", 322},
            {L"qelRtErrInvalidFormatInRessourceFile", 325},
            {L"qelRtErrDataValueNotFound", 327},
            {L"qelRtErrInvalidArgumentCantWriteArrays", 328},
            {L"qelRtErrRegistryAccessImpossible", 335},
            {L"qelRtErrComponentRegisteredIncorrectly", 336},
            {L"qelRtErrComponentsNotFound", 337},
            {L"qelRtErrComponentExecutedInproperly", 338},
            {L"qelRtErrObjectAlreadyLoaded", 360},
            {L"qelRtErrCantLoadNorUnloadObject", 361},
            {L"qelRtErrControlNotFound", 363},
            {L"qelRtErrObjectUnloaded", 364},
            {L"qelRtErrCantUnloadInThisContext", 365},
            {L"qelRtErrNewerVersionOfFileRequired", 368},
            {L"qelRtErrCantUseObjectAsOwningObject", 371},
            {L"qelRtErrBadPropertyValue", 380},
            {L"qelRtErrBadPropertyArrayIndex", 381},
            {L"qelRtErrSetNotSupportedAtRunTime", 382},
            {L"qelRtErrSetNotSupportedBecausePropertyReadOnly", 383},
            {L"qelRtErrPropertyArrayIndexRequired", 385},
            {L"qelRtErrSetInadmissable", 387},
            {L"qelRtErrGetNotSupportedAtRuntime", 393},
            {L"qelRtErrGetNotSupportedBecausePropertyReadOnly", 394},
            {L"qelRtErrCantShowModalVisibleForm", 400},
            {L"qelRtErrModalFormAtTopHasToBeUnloadedFirst", 402},
            {L"qelRtErrPermissionToObjectDenied", 419},
            {L"qelRtErrPropertyNotFound", 422},
            {L"qelRtErrPropertyOrMethodNotFound", 423},
            {L"qelRtErrObjectRequired", 424},
            {L"qelRtErrInvalidUseOfObject", 425},
            {L"qelRtErrComponentCantCreateObject", 429},
            {L"qelRtErrClassDoesntSupportAutomation", 430},
            {L"qelRtErrFileNameOrClassNameNotFoundDuringAutomationOperation", 432},
            {L"qelRtErrObjectDoesntSupportThisPropertyOrMethod", 438},
            {L"qelRtErrAutomationError", 440},
            {L"qelRtErrClassLibraryOrObjectLibraryDisconnected", 442},
            {L"qelRtErrAutomationObjectDoesntHaveADefaultValue", 443},
            {L"qelRtErrObjectDoesntSupportThisAction", 445},
            {L"qelRtErrObjectDoesntSupportNamedArguments", 446},
            {L"qelRtErrObjectDoesntSupportCurrentLocaleSetting", 447},
            {L"qelRtErrNamedNotArgument", 448},
            {L"qelRtErrArgumentNotOptional", 449},
            {L"qelRtErrWrongNumberOfArgumentsOrInvalidPropertyAssignment", 450},
            {L"qelRtErrObjectNotACollection", 451},
            {L"qelRtErrInvalidOrdinalValue", 452},
            {L"qelRtErrSpecifiedDllFunctionNotFound", 453},
            {L"qelRtErrCodeResourceNotFound", 454},
            {L"qelRtErrCodeResourceLockError", 455},
            {L"qelRtErrThisKeyAlreadyAssociatedWithAnElementOfThisCollection", 457},
            {L"qelRtErrVariableUsesAnAutomationTypeNotSupportedInRtscript", 458},
            {L"qelRtErrThisEventGroupNotSupportedByThisObjectOrClass", 459},
            {L"qelRtErrInvalidClipboardFormat", 460},
            {L"qelRtErrMethodOrMemberDataNotFound", 461},
            {L"qelRtErrRemoteServerDoesntExistOrNotAvailable", 462},
            {L"qelRtErrClassNotRegisteredOnLocalComputer", 463},
            {L"qelRtErrCantCreateAutoredrawPicture", 480},
            {L"qelRtErrInvalidPicture", 481},
            {L"qelRtErrPrinterError", 482},
            {L"qelRtErrSpecifiedPropertyNotSupportedByPrinterDriver", 483},
            {L"qelRtErrCantGetPrinterInformationFromSystem", 484},
            {L"qelRtErrInvalidPictureType", 485},
            {L"qelRtErrCantPrintFormOnThisPrinterType", 486},
            {L"qelRtErrVariableIsUndefinec", 500},
            {L"qelRtErrIllegalAssignment", 501},
            {L"qelRtErrObjectNotSafeForScripting", 502},
            {L"qelRtErrObjectNotSafeForInitializing", 503},
            {L"qelRtErrCantClearClipboard", 520},
            {L"qelRtErrCantOpenClipboard", 521},
            {L"qelRtErrCantSaveFileInTempDirectory", 735},
            {L"qelRtErrPatternNotFound", 744},
            {L"qelRtErrReplacePatternTooLong", 746},
        },
        L"Runtime error numbers"};
    return e;
}

// The highest value, 32811, is above 32767 and does not fit a signed 16-bit integer. It does fit
// the low half of an HRESULT: RuntimeErrorNumber gives 0x800A802B, and RuntimeErrorOf masks
// without a sign and returns 32811.
const com::EnumInfo& QelRtErrors31001To32811Enum() {
    // qelRtErrOutOfMemory is 31001 here and 7 in QelRtErrors3To98, so a reference to it needs the
    // enumeration's name to be clear.
    static const com::EnumInfo e{L"QelRtErrors31001To32811", guids::kEnumQelRtErrors31001To32811,
        {
            {L"qelRtErrOutOfMemory", 31001},
            {L"qelRtErrNoObject", 31004},
            {L"qelRtErrClassNotDefined", 31018},
            {L"qelRtErrCantActivateObject", 31027},
            {L"qelRtErrCantCreateEmbeddedObject", 31032},
            {L"qelRtErrSaveFile", 31036},
            {L"qelRtErrLoadFile", 31037},
            {L"qelRtErrElementNotFound", 32811},
        },
        L"Runtime error numbers"};
    return e;
}

}  // namespace k10::frame
