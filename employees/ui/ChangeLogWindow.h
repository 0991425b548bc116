// TSALFLOG "Consulta de Log ( Alterações Críticas )": the change-log entries of the
// company for a period; a supervisor marks them seen (approving an employee once none of
// his entries is left unseen), deletes seen ones and prints them. The work is in
// employees/ChangeLogReview; the window binds the controls and reads the approval right.
#pragma once

#include "data/Dataset.h"
#include "employees/store/ChangeLogReviewStore.h"
#include "shell/ui/SystemForm.h"

#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class Database;
class DatasetModel;
class FieldWatch;

namespace employees {

class ChangeLogWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ChangeLogWindow(Database &company, QWidget *owner = nullptr);
    ~ChangeLogWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *dateFrom = nullptr;
        QLineEdit *dateTo = nullptr;
        QCheckBox *history = nullptr;
        QLabel *subject = nullptr;
        QTableView *grid = nullptr;
        QPushButton *approve = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *print = nullptr;
        QPushButton *close = nullptr;
        QAction *removeEntryAction = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    Dataset &list() { return m_list; }
    std::optional<employees::LogPeriod> period() const;

    void reopenList();
    void markSeen();
    void removeEntry();
    void removeSeen();
    void previewReport();
    void closeWindow();

    // What the program does when the year has no general parameters (ends it); tests
    // put something harmless here.
    std::function<void()> terminate;

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void fieldLeft(QWidget *field);
    void applyRights();
    void showSubject();

    Database &m_company;
    Dataset m_list{QStringLiteral("LOGGERAL")};
    DatasetModel *m_model = nullptr;
    FieldWatch *m_watch = nullptr;
    bool m_mayApprove = false;
};

// Registers the log window's command (BotLog).
void registerChangeLogCommands();
} // namespace employees

} // namespace zz
