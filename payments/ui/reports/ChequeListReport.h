// SALFPR062 "Relação de Pagamentos em Cheque": the cheque list.
#pragma once

// One line per cheque receipt of the
// selection, numbered or not, with the bank's box and the total of the cheques.

#include "payments/store/ChequeRunStore.h"
#include "platform/report/PageModel.h"

#include <QObject>

class QWidget;

namespace zz::payments {

struct ChequeListPrint
{
    ChequeSelection selection;
    int banco = 0;
    QString bancoNome, bancoAgencia, bancoNib;
    QString companyName;
    QString footerText;
    std::unique_ptr<report::SqlRowSource> rows;
};

// Reads the bank and the selection's receipts (the tick ignored).
ChequeListPrint readChequeList(Database &db, const ChequeSelection &sel, int banco);
report::PageModel chequeListPages(const ChequeListPrint &print, const QDateTime &printedAt = {});

class ChequeListReport : public QObject
{
    Q_OBJECT
public:
    explicit ChequeListReport(QObject *parent = nullptr);
    void preview(const ChequeListPrint &print, QWidget *parent) const;
};

} // namespace zz::payments
