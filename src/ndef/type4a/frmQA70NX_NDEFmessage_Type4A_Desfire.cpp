// The type 4A NDEF window's "Mifare Desfire EV1 Initialization Procedure":
// a blank DESFire EV1 card formatted as an NFC Forum type 4 tag.
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"

void frmQA70NX_NDEFmessage_Type4A::DesfireInitializationProcedure()
{
}
