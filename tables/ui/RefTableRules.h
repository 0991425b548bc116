#pragma once

#include "platform/Messages.h"
#include "tables/ui/RefTableMember.h"

#include <QString>
#include <QVariant>

namespace zz {
class Dataset;
} // namespace zz

// The work of the reference-table windows that needs no window: key proposal and
// checks, the look-up of a code, the checks a changed row passes before it is written.
namespace zz::tables {

inline const QString kMsgCodigoInvalido = QStringLiteral("Código Inválido ... <ENTER)");
inline const QString kMsgRegistoAberto = QStringLiteral("Registo já foi Aberto ... <ENTER>");
inline const QString kMsgCodPostalAberto = QStringLiteral("Código Postal já foi Aberto ... <ENTER>");
inline const QString kMsgDesignacaoInvalida = QStringLiteral("DESIGNAÇÃO INVÁLIDA");
inline const QString kMsgEliminacao = QStringLiteral("ELIMINAÇÃO !!! Confirma ?");
inline const QString kMsgCodPostalInexistente = QStringLiteral("Código Postal Inexistente !!!");
using zz::kMsgSairSemGravar;

// The key "&Inserir" proposes: the highest CODIGO of the rows + 1 (1 for an empty table),
// or the first after it that `reserved` does not refuse.
qint64 proposeKey(const Dataset &ds, const std::function<QString(qint64 code)> &reserved = {});

// A key typed while inserting, checked as the key field is left.
struct KeyCheck
{
    enum Result { Ok, Empty, NotNumber, OutOfRange };
    Result result = Ok;
    QVariant code;   // the key (qint64; text for the postal codes); null when empty or not a number
    QString message; // shown with a beep; empty for an empty key (a beep only)
};
KeyCheck checkKey(const RefTableMember &member, const QString &text);

// The row whose CODIGO equals `code`, or -1; `skipRow` is passed over (the row being inserted).
int findCode(const Dataset &ds, const QVariant &code, int skipRow = -1);

// The first problem of the row (an empty designation, then the member's own checks, then
// the checks of the values the row changed).
RowProblem checkRow(const RefTableMember &member, const Dataset &ds, int row);
// The first changed row (the row being edited included) with a problem; -1 when none.
int firstRowWithProblem(const RefTableMember &member, const Dataset &ds, RowProblem *problem);

// A postal code a row may not take: the message when it is not in the shared CODPOSTAL
// (open while a window with a postal code is); empty for a known code, and for no code.
QString postalCodeRefusal(const QVariant &code);

// The situations report's words for ACTIVIDADE.
QString activityWords(const QVariant &code);

} // namespace zz::tables
