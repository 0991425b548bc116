#pragma once

#include "tables/ui/RefTableMember.h"

// The members whose additions have files of their own.
namespace zz::tables {

RefTableMember caixasPrevidencia();        // TSALF011
RefTableMember sindicatos();               // TSALF012
const RefTableMember &irsMember();         // TSALF013
const RefTableMember &turnosMember();      // TSALF016
const RefTableMember &costCentresMember(); // TSALF015, the working year's cost centres

inline constexpr int kIrsBracketRows = 38;
inline constexpr int kIrsFixedTables = 6; // the official tables 1..6

// The locality (CODPOSTAL.DESIGNACAO) of a postal code; empty when there is none.
QString postalCodeLocality(const QVariant &code);

inline const QString kMsgCodigoTaxa = QStringLiteral("Código da Taxa Inválido");
inline const QString kMsgLimiteMax = QStringLiteral("Limite Máx a calcular não pode ser 0");
inline const QString kMsgTipoQuota = QStringLiteral("Tipo de Quota Inválido");

// The dues types the unions window accepts: "1" fixed value, "2" percentage of the gross base.
bool validTipoQuota(const QString &type);
// The union report's words for a dues type.
QString tipoQuotaWords(const QVariant &type);
// A limit the contribution base is capped at: refused when empty or not above 0.
bool validLimMax(const QVariant &limit);

} // namespace zz::tables
