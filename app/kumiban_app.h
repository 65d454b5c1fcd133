#pragma once
// The application: start-up sets the settings' organisation and runs the main dialog once.
#include <QApplication>

class CKumibanApp : public QApplication {
    Q_OBJECT
public:
    CKumibanApp(int& argc, char** argv);
    // Runs the dialog until it ends; false, as there is nothing left to run after it.
    bool InitInstance();
};
