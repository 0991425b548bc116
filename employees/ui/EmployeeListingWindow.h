// TSALF031, TSALF032, TSALF033, TSALF035: the selection window of the
// employee listings, written once and configured per member: TSALF031 automatic movements,
// TSALF032 the complete listing, TSALF033 by category and TSALF035 by cost centre. Range edits
// with the member's checks and look-ups, situation and order, "Exportar para Ficheiro", a browse
// of the very rows the report prints with the photo of the current employee, and the preview.
#pragma once

#include "employees/jobs/Listings.h"
#include "employees/store/ListingsStore.h"
#include "employees/ui/reports/EmployeeListingReports.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QAbstractTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace zz {

class Database;
class FieldWatch;

namespace employees {

// What differs from one member to another.
struct ListingMember
{
    ListingKind kind = ListingKind::Movements;
    QString objectName;                         // "TSALF031"
    QString caption;                            // the window's title
    QString rightsProgram;                      // program of chapter "Funcionarios"
    QString previewCaption;                     // "&Preview", 031 "&Imprimir"
    QList<QPair<QString, QString>> gridColumns; // (field, title) of DBGrid1
    bool situation = true;                      // the situation radios (not 031)
    bool costCentres = false;                   // 035
    bool listKinds = false;                     // 032: "Identificação" / "Ac.Formação"
    bool needsParGer = true;                    // without the year's parameters the program ends
    bool fixedGrid = false;                     // 031: the current employee's fixed transactions
    bool photoFromParGer = true;                // 031 takes the session's photo folder
};

const ListingMember &listingMember(ListingKind kind);

class EmployeeListingWindow : public SystemForm
{
    Q_OBJECT
public:
    EmployeeListingWindow(employees::ListingKind kind, Database &company, QWidget *owner = nullptr);
    ~EmployeeListingWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QLineEdit *costCentreFrom = nullptr; // 035
        QLineEdit *costCentreTo = nullptr;
        QRadioButton *onlyActive = nullptr;
        QRadioButton *onlyInactive = nullptr;
        QRadioButton *dismissed = nullptr;
        QRadioButton *all = nullptr;
        QRadioButton *byNumber = nullptr;
        QRadioButton *byName = nullptr;
        QRadioButton *identification = nullptr; // 032
        QRadioButton *training = nullptr;
        QCheckBox *exportToFile = nullptr;
        QTableView *employeeGrid = nullptr;
        QTableView *fixedGrid = nullptr; // 031
        QLineEdit *hours = nullptr, *percent = nullptr, *value = nullptr, *days = nullptr,
                  *quantity = nullptr; // 031: the current fixed transaction
        QLabel *photo = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the listing goes instead of the preview window (tests).
    std::function<void(const report::PageModel &)> previewSink;
    // What a missing year of general parameters does after its message (the program ends).
    std::function<void()> terminate;

    const employees::ListingMember &member() const { return m_member; }
    const employees::ListingSelection &selection() const { return m_selection; }
    const employees::ListingRows &rows() const { return m_rows; }
    bool photoShown() const;

    // Leaving a range edit: its check; false when it refused the value.
    bool fieldExit(QLineEdit *field);
    void reorder();
    void previewListing();

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    Controls m_ui;
    void fieldEnter(QLineEdit *field);
    void showBounds();
    void currentChanged();
    void pickCostCentre(QLineEdit *field);

    const employees::ListingMember &m_member;
    Database &m_company;
    FieldWatch *m_watch = nullptr;
    QAbstractTableModel *m_model = nullptr;
    QStandardItemModel *m_fixedModel = nullptr;
    employees::ListingSelection m_selection;
    employees::ListingRows m_rows;
    QString m_photoFolder;
    bool m_started = false;
};

class MovementsListingWindow : public EmployeeListingWindow
{
public:
    explicit MovementsListingWindow(Database &company, QWidget *owner = nullptr)
        : EmployeeListingWindow(employees::ListingKind::Movements, company, owner)
    {
    }
};

class CompleteListingWindow : public EmployeeListingWindow
{
public:
    explicit CompleteListingWindow(Database &company, QWidget *owner = nullptr)
        : EmployeeListingWindow(employees::ListingKind::Complete, company, owner)
    {
    }
};

class CategoryListingWindow : public EmployeeListingWindow
{
public:
    explicit CategoryListingWindow(Database &company, QWidget *owner = nullptr)
        : EmployeeListingWindow(employees::ListingKind::Category, company, owner)
    {
    }
};

class CostCentreListingWindow : public EmployeeListingWindow
{
public:
    explicit CostCentreListingWindow(Database &company, QWidget *owner = nullptr)
        : EmployeeListingWindow(employees::ListingKind::CostCentre, company, owner)
    {
    }
};

// Registers FUNC001, FUNC002, FUNC003 and FUNC005.
void registerListingCommands();
} // namespace employees

} // namespace zz
