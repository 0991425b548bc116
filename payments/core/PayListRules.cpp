#include "payments/core/PayListRules.h"

#include <QStringList>

namespace zz::payments {

namespace {
const QString kMsgMesInvalido = QStringLiteral("Mês Inválido");
const QString kMsgMesEncerrado = QStringLiteral("Este Mês já foi Encerrado");
} // namespace

QString payTypeCode(PayType t) { return t == PayType::Transfer ? QStringLiteral("T") : QStringLiteral("D"); }

QString checkMonth(int month, int open)
{
    if (month < 1 || month > 12)
        return kMsgMesInvalido;
    if (month != open)
        return kMsgMesEncerrado;
    return QString();
}

QString leftOutMessage(const QList<LeftOut> &leftOut)
{
    if (leftOut.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("Recibos não incluídos (forma de pagamento alterada no funcionário) :")};
    for (const LeftOut &l : leftOut) {
        lines << QStringLiteral("Func.Nº : %1  Recibo Nº : %2  Forma Pag. Recibo : %3  Forma Pag. Funcionário : %4")
                     .arg(l.funcNro)
                     .arg(l.recNro)
                     .arg(l.receiptMethod, l.employeeMethod.isEmpty() ? QStringLiteral("-") : l.employeeMethod);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zz::payments
