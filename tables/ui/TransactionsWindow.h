// SALF019 "Tabela de Transações" and its SALF019A "Interface SAP" window.
#pragma once

#include "shell/jobs/Rights.h"
#include "shell/ui/SystemForm.h"
#include "tables/store/RefTablesStore.h"
#include "tables/ui/RefTableMember.h"

class QLabel;
class QTableView;
class QToolButton;

namespace zz {
class Database;
class DatasetModel;
} // namespace zz

namespace zz::tables {

// The transactions window TSALF019 "Tabela de Transações" (command TAB019): the reference
// table shape on the shared TRANS of the standard-data database, with the transaction's
// checks, help lists, listing TSALFPR019 and the SAP accounts window.
const RefTableMember &transactionsMember();

// The fields of a new transaction that start with a value.
void setNewTransactionDefaults(Dataset &trans);
// The first field check a transaction row fails, or a null problem.
RowProblem checkTransactionRow(const Dataset &trans, int row);

// "Interface SAP": the SAP account (CONTABCRE) of each transaction, written as soon as
// the user leaves the cell or the row. Read-only without the insert right on
// "Transaccoes".
class SapAccountsWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SapAccountsWindow(QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QToolButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    bool readOnly() const { return m_readOnly; }

    // Writes what is pending; false when the write failed (the change stays pending).
    bool writeAccounts();

protected:
    bool FormClose() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Controls m_ui;
    DatasetModel *m_model = nullptr;
    bool m_readOnly = true;
};

} // namespace zz::tables
