// TSALFSPR037: the selection of the disciplinary listing (establishment and employee ranges,
// situation, order), the employees it takes, and the preview of DisciplinaryReport.
#pragma once

#include "employees/ui/reports/DisciplinaryReport.h"
#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <functional>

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

class DisciplinaryReportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit DisciplinaryReportWindow(Database &company, QWidget *owner = nullptr);
    ~DisciplinaryReportWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishmentFrom = nullptr;
        QLineEdit *establishmentTo = nullptr;
        QLineEdit *employeeFrom = nullptr;
        QLineEdit *employeeTo = nullptr;
        QRadioButton *onlyActive = nullptr;
        QRadioButton *onlyInactive = nullptr;
        QRadioButton *dismissed = nullptr;
        QRadioButton *all = nullptr;
        QRadioButton *byNumber = nullptr;
        QRadioButton *byName = nullptr;
        QTableView *employeeGrid = nullptr;
        QLabel *photo = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the listing goes instead of the preview window (tests).
    report::PreviewSink previewSink;
    // What a missing year of general parameters does after its message (the program ends).
    std::function<void()> terminate;

    bool fieldExit(QLineEdit *field);
    void reorder();
    void previewReport();
    const employees::DisciplinaryListing &selection() const { return m_selection; }
    const QList<employees::ListingEmployee> &listed() const { return m_listed; }

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    Controls m_ui;
    void showPhoto();

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    QStandardItemModel *m_model = nullptr;
    employees::DisciplinaryListing m_selection;
    QList<employees::ListingEmployee> m_listed;
    QString m_photoFolder;
};

} // namespace employees

} // namespace zz
