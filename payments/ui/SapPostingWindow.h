// SALF067A "Interface Dravelo - SAP": the accounting map's selection of closed receipts.
#pragma once

// "&Processar" runs the SAP variant of the cost-centre distribution and writes the posting
// file (SapPostingFile), shown below the receipts; "Enviar Ficheiro" sends the file written
// last in this session of the program, off the window's thread, and tells how it ended.

#include "shell/ui/SystemForm.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zz {

class Database;

namespace reports {
class ReceiptSelectionPanel;
} // namespace reports

namespace payments {

class SapPostingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SapPostingWindow(Database &company, QWidget *owner = nullptr);
    ~SapPostingWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        reports::ReceiptSelectionPanel *selection = nullptr;
        QPlainTextEdit *fileText = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *process = nullptr;
        QPushButton *send = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The moment in the file's name and the sending of a file (run off the window's
    // thread; empty result: it arrived); tests put their own.
    std::function<QDateTime()> clock;
    std::function<QString(const QString &path)> uploader;

    // Runs the distribution over the selection and writes the posting file ("&Processar").
    void writePostingFile();
    // Sends the file written last, off the window's thread ("Enviar Ficheiro").
    void sendFile();
    bool uploading() const { return m_upload.isRunning(); }

    // The file written last in this session of the program (what "Enviar Ficheiro" sends).
    static QString lastFile();
    static void forgetLastFile();

signals:
    // The sending ended: empty when the file arrived, else why not.
    void uploadEnded(const QString &failure);

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void setUp();
    void uploadFinished();
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    QElapsedTimer m_ownDialog;
    QFutureWatcher<QString> m_upload;
    QString m_sending;
};

} // namespace payments
} // namespace zz
