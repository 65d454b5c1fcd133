#pragma once
// The application: start-up sets the settings' organisation, chooses from the system's locale the
// language its windows speak beside their fixed texts (Qt's own texts too), and runs the main dialog once,
// or the game viewer alone on a game list file.
#include <optional>
#include <string>

#include <QApplication>
#include <QLocale>
#include <QTranslator>

class CKumibanApp : public QApplication {
    Q_OBJECT
public:
    CKumibanApp(int& argc, char** argv);
    // Runs the dialog until it ends; with a game list file, the viewer on it until it is closed.
    void InitInstance(const std::optional<std::string>& view = std::nullopt);
    // Qt's own texts (the file dialogs' buttons among them) in Japanese, as the dialog's, when the
    // system's language is Japanese; true when they were installed.
    bool InstallQtTranslations(const QLocale& system);

private:
    QTranslator qtTranslator_;
};
