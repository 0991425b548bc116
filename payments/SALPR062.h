#pragma once

// TSALFPR062 "Relação de Pagamentos em Cheque": one line per cheque receipt of the
// selection, numbered or not, with the bank's box and the total of the cheques.

#include "payments/ChequeRun.h"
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

class TSALFPR062 : public QObject
{
    Q_OBJECT
public:
    explicit TSALFPR062(QObject *parent = nullptr);
    void preview(const ChequeListPrint &print, QWidget *parent) const;
};

} // namespace zz::payments
