#include "app/kumiban_app.h"

int main(int argc, char** argv) {
    CKumibanApp app(argc, argv);
    app.InitInstance();
    return 0;
}
