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

class ChangeLogWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ChangeLogWindow(Database &company, QWidget *owner = nullptr);
    ~ChangeLogWindow() override;

    QLineEdit *Edit_Data1 = nullptr;
    QLineEdit *Edit_Data2 = nullptr;
    QCheckBox *CheckHistorico = nullptr;
    QLabel *LabelAssunto = nullptr;
    QTableView *DbGrid = nullptr;
    QPushButton *BotOk = nullptr;
    QPushButton *BotDelete = nullptr;
    QPushButton *Botprint = nullptr;
    QPushButton *BotTerminar = nullptr;
    QAction *EliminarLog = nullptr;

    Dataset &list() { return m_list; }
    std::optional<employees::LogPeriod> period() const;

    void OpenLoggeral();
    void BotOkClick();
    void EliminarLogClick();
    void BotDeleteClick();
    void BotprintClick();
    void BotTerminarClick();

    // What the program does when the year has no general parameters (ends it); tests
    // put something harmless here.
    std::function<void()> terminate;

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void fieldLeft(QWidget *field);
    void applyRights();
    void showSubject();

    Database &m_company;
    Dataset m_list{QStringLiteral("LOGGERAL")};
    DatasetModel *m_model = nullptr;
    FieldWatch *m_watch = nullptr;
    bool m_mayApprove = false;
};

namespace employees {
// Registers the log window's command (BotLog).
void registerChangeLogCommands();
} // namespace employees

} // namespace zz
