// TSALF037 "Registo de Cadastro disciplinar por Funcionário": an employee's disciplinary
// entries (process, phase, date, remarks) on the first page; the documents attached to the
// entry chosen on the second. The work is DisciplinaryDocs'.
#pragma once

#include "employees/store/DisciplinaryDocsStore.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace zz {

class Database;
class FieldWatch;

namespace employees {

class DisciplinaryRecordWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit DisciplinaryRecordWindow(Database &company, QWidget *owner = nullptr);
    ~DisciplinaryRecordWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTabWidget *pages = nullptr;
        // "Criação de Processos Disciplinares"
        QLineEdit *establishment = nullptr;
        QLineEdit *employee = nullptr;
        QLineEdit *process = nullptr;
        QLineEdit *phase = nullptr;
        QLineEdit *date = nullptr;
        QLineEdit *saveAnswer = nullptr;
        QTextEdit *remarks = nullptr;
        QLabel *establishmentName = nullptr;
        QLabel *name = nullptr;
        QLabel *category = nullptr;
        QLabel *photo = nullptr;
        QTableView *entryGrid = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
        // "Anexação Documentos"
        QLabel *entry = nullptr;
        QTableView *documentEntryGrid = nullptr;
        QTextEdit *entryRemarks = nullptr;
        QTableView *documentGrid = nullptr;
        QPushButton *attach = nullptr;
        QPushButton *view = nullptr;
        QPushButton *removeAttachment = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Seams for tests: the file dialog, the desktop opening a document, the listing window.
    std::function<QString(QWidget *)> pickDocumentFile;
    std::function<bool(const QString &)> openDocument;
    std::function<void(QWidget *)> showListing;

    // The input checks, run when the input is left (tests call them directly).
    void enterEstablishment();
    bool leaveEstablishment();
    bool leaveEmployee();
    void leaveProcess();
    bool leavePhase();
    bool leaveDate();
    bool leaveSaveAnswer();
    void cancelEntry();
    void removeEntry();
    void pickProcess();
    // Second page.
    void pageChanged();
    void attachFile();
    void viewDocument();
    void removeDocument();
    void openListing();

    bool inProgress() const { return m_inProgress; }
    bool editing() const { return m_editing; }
    const QString &documentsFolder() const { return m_folder; }
    employees::DisciplinaryKey currentKey() const;
    // The entry selected on the second page; its documents.
    void selectEntry(int row);
    const QList<employees::DisciplinaryEntry> &entries() const { return m_entries; }
    const QList<employees::DisciplinaryDocument> &documents() const { return m_docs; }
    void selectDocument(int row);

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void resetDefaults();
    // No employee is taken (none yet, refused, or another establishment): the entry's inputs
    // take no text and nothing is written until one is.
    void dropEmployee();
    void holdEntryInputs();
    void reopenEntries();
    void reloadDocuments();
    int selectedEntryRow() const;
    int selectedDocumentRow() const;
    void pickEmployee(bool byName);
    void pickEstablishment();

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    QStandardItemModel *m_entryModel = nullptr;
    QStandardItemModel *m_docModel = nullptr;
    QList<employees::DisciplinaryEntry> m_entries;
    QList<employees::DisciplinaryDocument> m_docs;
    QString m_folder;
    QString m_photoFolder;
    int m_establishment = 0;
    int m_employee = 0;                       // the employee taken; 0 while none is
    QHash<const QWidget *, bool> m_entryHeld; // the entry's inputs held read-only while no employee is taken
    QString m_process;
    int m_phase = 1;
    QDate m_date;
    bool m_editing = false;     // an entry is open (new or existing)
    bool m_entryStored = false; // the open entry was found stored, not begun here
    bool m_cancel = false;
    bool m_inProgress = false;
};

// FUNC007.
void registerDisciplinaryCommands();
} // namespace employees

} // namespace zz
