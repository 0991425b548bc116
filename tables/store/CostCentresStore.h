#pragma once

#include "tables/store/SectorImportStore.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace zz {
class Database;
class Dataset;
} // namespace zz

// The work of the cost centres that needs no window: where a new code hangs in the year's
// hierarchy, the checks of its code and type, and the import from the accounting database.
namespace zz::tables {

inline const QString kMsgCentroEspacos = QStringLiteral("Codigo INVÁLIDO, A ESPAÇOS");
inline const QString kMsgCentroMenos2 = QStringLiteral("Codigo INVÁLIDA, MENOS DE 2 DIGITOS");
inline const QString kMsgCentroAberto = QStringLiteral("CENTRO DE CUSTO JÁ FOI ABERTO");
inline const QString kMsgCentroIntermedio = QStringLiteral("ESTE CENTRO DE CUSTO É INTERMEDIO");
inline const QString kMsgCentroTipo = QStringLiteral("DIGITE [I]ntermédio ou [L]ançamento");
inline const QString kMsgImportarCentros = QStringLiteral("Importação de C.Custo da Contabilidade !!! Confirma ?");

// A centre of the year as the parent search sees it.
struct CostCentre
{
    QString code;
    QString type;   // "I" intermediate, "L" posting
    QVariant level; // GRAU; null when the centre has none
};

// Where a new code goes: its parent (INTEGRA), level (GRAU) and type (TIPO). A code with
// no parent gets a null level and empty parent and type: the clerk types the type.
struct Placement
{
    QString parent;
    QVariant level;
    QString type;
};

// CalcGrau: a two-character code is a top centre (level 1, type "I"). A longer one hangs
// under the longest shorter prefix (down to two characters) that is an intermediate centre
// of the year; posting centres are passed over. Under a parent of level n it gets level
// n + 1 and type "I" at level 2, "L" deeper.
Placement CalcGrau(const QString &code, const std::vector<CostCentre> &centres);

// The year's centres as the dataset holds them (skipRow: the row being inserted).
std::vector<CostCentre> centresOf(const Dataset &ccusto, int skipRow = -1);

// A typed code's message: empty or one character; an empty text when it may be used.
QString centreCodeProblem(const QString &code);

// The type typed for a centre: a posting type on a top code (two characters or fewer)
// becomes intermediate with the message; anything but "I" or "L" is refused.
struct TypeCheck
{
    enum Result { Ok, MadeIntermediate, Invalid };
    Result result = Ok;
    QString message;
};
TypeCheck checkCentreType(const QString &code, const QString &type);

// Copies the accounting database's centres of the year into the company's CCUSTO: a
// (ANO, CODIGO) the company has is skipped; the others arrive with their designation,
// type, sector, department, level and parent as the accounting row has them, the SAP
// fields empty. One transaction; progress gets the whole percentage of the rows gone
// through. A sector, department or level the company's smallint columns cannot hold
// refuses the whole import, naming the centre, before anything is written. Throws zz::Error.
ImportResult importAccountingCentres(Database &accounting, Database &payroll, const QString &year,
                                     const std::function<void(int percent)> &progress = {});

} // namespace zz::tables
