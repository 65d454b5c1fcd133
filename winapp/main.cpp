// kumiban.exe: the dialog that converts KI2 game records into a game list file and its move file.
#include <windows.h>

#include "convert/batch_run.h"
#include "winapp/kumiban_app.h"

namespace {

CKumibanApp theApp(kumiban::RunBatchConversionWith);

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    theApp.InitInstance();
    return 0;
}
