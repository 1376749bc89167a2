' The library's error numbers and the user-interface language, for client tests.
' (Script clients cannot read constants from the type library.)

Const qelError = -2147220480
Const qelErrAwaitTerm = -2147220480
Const qelErrBadParam = -2147220479
Const qelErrBadPropValue = -2147220478
Const qelErrUnexpected = -2147220477
Const qelErrItemNotExistant = -2147220476
Const qelErrItemAlreadyExists = -2147220475
Const qelErrBadCharInTerm = -2147220474
Const qelErrBadBrackets = -2147220473
Const qelErrBadValueDashes = -2147220472
Const qelErrExtractTerm = -2147220471
Const qelErrBadCallContext = -2147220470
Const qelErrNotInitDone = -2147220469
Const qelErrFileNotFound = -2147220468
Const qelErrEntryNotExistant = -2147220467
Const qelErrBadCall = -2147220466
Const qelErrReadOnly = -2147220465
Const qelErrOpenFile = -2147220464
Const qelErrCdlCancel = -2147220463
Const qelErrCallRefused = -2147220462
Const qelErrIndexOutOfRange = -2147220461

' German locale and German messages go together in these runs (--lang de).
Dim german
german = (CStr(1.5) = "1,5")

' The English or the German text, as the run's language asks.
Function Text(en, de)
  If german Then Text = de Else Text = en
End Function
