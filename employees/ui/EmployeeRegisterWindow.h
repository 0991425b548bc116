// TSALF030 "Ficha do Funcionário": the employee register. A grid of the company's employees
// under a notebook with the employee's data; leaving the grid opens the record, the first
// change begins its edit, coming back to the grid saves. The work (checks, numbering, deletion) is in
// employees/FieldChecks and employees/EmployeeRegister; the window binds the controls, reads the rights and shows the
// messages.
#pragma once

#include "data/Dataset.h"
#include "employees/core/FieldChecks.h"
#include "employees/store/ChangeLogStore.h"
#include "employees/ui/EmployeePages.h"
#include "shell/ui/SystemForm.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace zz {

class Database;
class DatasetModel;

namespace employees {

class EmployeeRegisterWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit EmployeeRegisterWindow(QWidget *owner = nullptr);
    ~EmployeeRegisterWindow() override;

    // ---- controls ----
    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishment = nullptr;
        QLineEdit *employee = nullptr;
        QLabel *photo = nullptr;
        QLabel *count = nullptr;
        QLabel *status = nullptr;
        QLabel *employeeType = nullptr;
        QTabWidget *pages = nullptr;
        QTableView *grid = nullptr;
        QPushButton *insert = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *search = nullptr;
        QPushButton *searchByName = nullptr;
        QPushButton *exportSheet = nullptr;
        QPushButton *close = nullptr;
        QPushButton *removePhoto = nullptr;
        QPushButton *scan = nullptr;
        QPushButton *chooseScanner = nullptr;
        QPushButton *locate = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The input of a FUNC column (NOME, SIGLA and every field of the four record pages).
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }
    // The caption label of a field.
    QLabel *caption(const QString &field) const { return m_captions.value(field); }
    // The description label of a coded field.
    QLabel *description(const QString &field) const { return m_descriptions.value(field); }
    // The reference-table button of a coded field.
    QToolButton *tableButton(const QString &field) const { return m_tableButtons.value(field); }
    QStringList fields() const { return m_order; }

    // ---- state other pages read ----
    Database &company() const;
    Dataset &func() const;
    Dataset &grid() { return m_grid; }
    bool inserting() const { return m_inserting; }
    bool editing() const;
    int currentEstabel() const { return m_establishment; }
    int currentCodigo() const { return m_employee; }
    QString filter() const { return m_filter; }
    QString approvalValue() const { return m_approval; }
    // The user as the change log sees him: log flag and approval right.
    employees::ChangeAuthor changeAuthor() const;
    // After a change that wrote a log entry (subject given): the record being edited
    // follows the approval written with it, and the supervisor gets the notice.
    void changeLogged(const std::optional<QString> &subject, const employees::ChangeAuthor &author, int estabel,
                      int codigo);
    const QHash<QString, QString> &rights() const { return m_rights; }
    int vencBase() const { return m_vencBase; }
    EmployeePage *page(const QString &title) const;
    int ultMes() const { return m_lastMonth; }
    // A button of a page on the register's toolbar (before "&Terminar").
    QPushButton *addToolbarButton(const QString &text, const QString &name, const QString &hint);
    // A control of a page: the focus going there from the grid stays there.
    void addPageControl(QWidget *w) { m_pageControls.insert(w); }
    // The open record's edit, at the clerk's first change; nothing while no record is open.
    void beginEdit();
    // What the clerk changed in the record being edited (typed fields written first).
    QHash<QString, QVariant> pendingChanges();
    // The employee whose record the grid opened, or whose row the grid stands on: what the pages
    // show and write. False with none (an empty grid, a new employee): a page writes nothing then.
    bool openEmployee(int *estabel, int *codigo);
    // Whether there is such an employee: the one rule for every control that writes or deletes for him.
    bool employeeOpen();
    // That employee, when the record (FUNC's current row, and the rows under it) is his.
    bool shownEmployee(int *estabel, int *codigo);
    // A page found the employee gone (a colleague deleted or renumbered him) and said so: the
    // edit and whatever was typed are dropped, and the register is read again from the grid.
    void employeeGone();
    // After a page wrote the record itself: the record, the lists and the grid are read
    // again, standing on the employee, and the edit goes on.
    void recordWritten(int estabel, int codigo);

    // What the program does when the year has no general parameters (ends it); tests
    // put something harmless here.
    std::function<void()> terminate;
    // The picture file "&Localizar" copies in: a file dialog on the root folder; empty
    // when cancelled. Tests answer here.
    std::function<QString(QWidget *parent)> pickPhotoFile;

    // ---- handlers ----
    void insertEmployee();
    void cancelChanges();
    void removeEmployee();
    void findByNumber();
    void findByName();
    void exportToSpreadsheet();
    void listCalculationTypes();
    void closeWindow();
    void deletePhoto();
    void scanPhoto();
    void pickScanner();
    void locatePhoto();
    // The photos folder of the year's parameters.
    QString pathFoto() const { return m_photoFolder; }
    void showOnlyActive() { setFilter(QStringLiteral("S")); }
    void showOnlyInactive() { setFilter(QStringLiteral("N")); }
    void showDismissed() { setFilter(QStringLiteral("D")); }
    void showAll() { setFilter(QString()); }
    void setFilter(const QString &filter);
    void reopenGrid();
    void leaveGrid();
    void enterGrid();
    // The grid takes the focus and its enter step runs, also where the window is not active.
    void returnToGrid();
    // The grid stands on an employee (not empty, a row current).
    bool gridOnEmployee() const;
    // What each page holds typed and refused is dropped.
    void dropPagesTyped();
    // The search dialog of a coded field (its pop-up "Procurar", key Insert).
    void lookUp(const QString &field);
    // The reference-table form of a coded field (its small button).
    void openTable(const QString &field);
    // Locates the grid (and the record) at an employee; false when the grid has no such row.
    bool locateGrid(int estabel, int codigo);

    // The reference-table command of each coded field.
    static const QHash<QString, QString> &tableCommands();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Controls m_ui;
    void buildRecordPages();
    void buildOtherPages();
    QLineEdit *addField(QGridLayout *grid, int row, int col, const QString &field, const QString &captionText,
                        QLabel *sharedCaption = nullptr);
    void applyRights();
    void openReferenceDatasets();
    void gridRowChanged();
    void showRecord();
    void showDescriptions();
    void showDescription(const QString &field);
    void clearDescriptions();
    void writeField(const QString &field);
    void writeAllFields();
    QVariant parse(const QString &field, const QString &text, bool *ok) const;
    // Why the field's typed date or number cannot be stored; empty when it can.
    QString typedRefusal(const QString &field) const;
    // The first field holding such a text refused (message, its page, the focus); false then.
    bool checkTypedFields();
    // The first field whose exit check refuses what the clerk typed into it (the stored
    // value left as it is passes): its message, its page, the focus; false then.
    bool checkChangedFields();
    QHash<QString, QVariant> recordValues() const;
    void fieldEntered(const QString &field);
    void fieldLeft(const QString &field);
    void applyTipoFunc(const QString &tipo);
    void estabelLeft();
    void codigoLeft();
    void refocus(QWidget *w);
    void setStatus(const QString &text);
    void setBrowseButtons(bool on);
    void setKeyBoxesEnabled(bool on);
    // With no employee to open (an empty grid) the record's inputs take no text by any way a clerk
    // has (they stay readable but read-only), and the buttons and the other pages, which act for
    // him, are disabled. A page that writes under the key stays closed while a new employee is
    // created.
    void holdRecord();
    void pageChanged(int index);
    void afterDetour();
    bool saveBeforeClose();
    // Each page saves what was typed into it; false, on the page, when one refused a value.
    bool pagesSaveTyped();
    // Drops the edit and every change not written, and reads the register again.
    void dropPending();
    void setIdentCaptions(const QString &tipo);
    bool photoPreconditions(bool toStatusBar);
    void reloadRecord(int estabel, int codigo);
    void pickEmployee(Dataset &list, const QStringList &headers, const QStringList &columns);

    Dataset m_grid{QStringLiteral("FUNCGRELHA")};
    Dataset m_byNumber{QStringLiteral("FUNCLISTA")};
    Dataset m_byName{QStringLiteral("FUNCALFA")};
    DatasetModel *m_model = nullptr;
    employees::CodeLookup m_lookup;

    QHash<QString, QLineEdit *> m_edits;
    QHash<const QWidget *, bool> m_recordHeld; // inputs held read-only while no employee can be opened
    QHash<QString, QLabel *> m_captions;
    QHash<QString, QLabel *> m_descriptions;
    QHash<QString, QToolButton *> m_tableButtons;
    QHash<QLineEdit *, QString> m_fieldOf;
    QSet<QWidget *> m_pageControls;
    QStringList m_order;
    QLabel *m_labelBiNro = nullptr;
    QLabel *m_labelBiData = nullptr;
    QLabel *m_keyCaption = nullptr;
    QHBoxLayout *m_toolbar = nullptr;
    std::vector<std::pair<QString, std::unique_ptr<EmployeePage>>> m_pages;

    bool m_ready = false; // the set-up ran and the grid is open
    bool m_firstEntry = false;
    bool m_inserting = false;
    bool m_checking = false;
    bool m_showing = false;
    bool m_keyAccepted = false; // the new employee's number was accepted
    bool m_recordOpen = false;  // the grid was left on an employee: a change begins his edit
    bool m_browsing = false;    // the grid has the window: its buttons act
    QString m_filter = QStringLiteral("S");
    int m_establishment = 1;
    int m_employee = 0;
    int m_returnEstablishment = 0;
    int m_returnEmployee = 0;
    int m_vencBase = 0;
    int m_lastMonth = 0;
    QString m_photoFolder;
    QString m_approval = QStringLiteral("N");
    QHash<QString, QString> m_rights;
    employees::NoticeSettings m_notice;
};

// Registers the register's command (FUNC000).
void registerEmployeeCommands();
} // namespace employees

} // namespace zz
