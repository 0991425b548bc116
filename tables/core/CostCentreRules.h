#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// Where a new cost centre hangs in the year's hierarchy and the checks of its code and type.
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

} // namespace zz::tables
