// TSALF037 "Registo de Cadastro disciplinar por Funcionário": an employee's disciplinary
// entries (process, phase, date, remarks) on the first page; the documents attached to the
// entry chosen on the second. The work is DisciplinaryDocs'.
#pragma once

#include "employees/store/DisciplinaryDocsStore.h"
#include "shell/ui/SystemForm.h"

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

class DisciplinaryRecordWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit DisciplinaryRecordWindow(Database &company, QWidget *owner = nullptr);
    ~DisciplinaryRecordWindow() override;

    QTabWidget *NB = nullptr;
    // "Criação de Processos Disciplinares"
    QLineEdit *Edit_Estabel = nullptr;
    QLineEdit *Edit_FuncNro = nullptr;
    QLineEdit *Edit_ProcNro = nullptr;
    QLineEdit *Edit_Fase = nullptr;
    QLineEdit *Edit_Data = nullptr;
    QLineEdit *Edit_Grava = nullptr;
    QTextEdit *DBMemo = nullptr;
    QLabel *Label_NomeEstabel = nullptr;
    QLabel *Label_Nome = nullptr;
    QLabel *Label_Categoria = nullptr;
    QLabel *Foto = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BotDelete = nullptr;
    QPushButton *BotCancelar = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BitTerminar = nullptr;
    // "Anexação Documentos"
    QLabel *Label_Entry = nullptr;
    QTableView *DBGrid2 = nullptr;
    QTextEdit *DBMemo1 = nullptr;
    QTableView *DBGrid3 = nullptr;
    QPushButton *BotAnexo = nullptr;
    QPushButton *BotVisualizar = nullptr;
    QPushButton *BotDelAnexo = nullptr;

    // Seams for tests: the file dialog, the desktop opening a document, the listing window.
    std::function<QString(QWidget *)> pickDocumentFile;
    std::function<bool(const QString &)> openDocument;
    std::function<void(QWidget *)> showListing;

    // The input checks, run when the input is left (tests call them directly).
    void Edit_EstabelEnter();
    bool Edit_EstabelExit();
    bool Edit_FuncNroExit();
    void Edit_ProcNroExit();
    bool Edit_FaseExit();
    bool Edit_DataExit();
    bool Edit_GravaExit();
    void BotCancelarClick();
    void BotDeleteClick();
    void ProcProcessoClick();
    // Second page.
    void NBClick();
    void BotAnexoClick();
    void DBGrid3DblClick();
    void BotDelAnexoClick();
    void BotPrintClick();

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
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void resetDefaults();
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
    QString m_pathFoto;
    int m_estabel = 0;
    int m_codigo = 0;
    QString m_procNro;
    int m_fase = 1;
    QDate m_data;
    bool m_editing = false; // an entry is open (new or existing)
    bool m_cancel = false;
    bool m_inProgress = false;
};

namespace employees {
// FUNC007.
void registerDisciplinaryCommands();
} // namespace employees

} // namespace zz
