#pragma once

#include "legalmaps/store/PersonnelTablesStore.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace zz {
class Database;
} // namespace zz

// The single annual report: the cover sheet and the personnel table of a year, each one XML
// document (UTF-8, CR LF line ends) published as "<name>.txt" and "<name>.XML" in the
// single-report folder. A document is built whole in memory; a stop publishes nothing.
namespace zz::legalmaps {

enum class SingleReportAnnex { Zero, A };

// The schema's namespaces and the firm named in the application header: settings of
// Definicoes.ini (README), with documented defaults.
struct SingleReportSettings
{
    QString reportNamespace;
    QString entityNamespace;
    QString annexZeroNamespace;
    QString annexANamespace;
    QString firmName;
};
SingleReportSettings singleReportSettings();

struct SingleReportDocument
{
    QString failure;  // the stop's message; when set there is no document
    QByteArray bytes; // the whole document
    bool complete() const { return failure.isEmpty(); }
};

// "RU_ANEXO_ZERO_2013" / "RU_ANEXO_A_2013" (without extension).
QString singleReportName(SingleReportAnnex annex, const QString &year);
// The fixed folder "c:\velquarisen\xml\" mapped onto the root folder.
QString singleReportFolder();

// The cover sheet of the year. Query errors throw.
SingleReportDocument buildAnnexZero(Database &company, const QString &year, const SingleReportSettings &settings);

// The personnel table of the year from the user's QUADPESSOALDET rows (rebuilt first by
// rebuildSingleReportTables). A missing employee, code, date or establishment entity stops it.
SingleReportDocument buildAnnexA(Database &company, const QString &user, const QString &year,
                                 const SingleReportSettings &settings);

// Writes "<name>.txt" and "<name>.XML" beside each other in `folder`, each through a temporary
// file renamed over the old one. The folder is not created. Returns the failure's message, empty
// on success; on a failure the previous files stay.
QString publishSingleReport(const QString &folder, const QString &name, const QByteArray &bytes);

// Text cleanings of the personnel table: accented letters of the name without their accents,
// each keeping its case, ">" removed; a code with "&" as "e", "<" and ">" removed.
QString cleanName(const QString &text);
QString cleanCode(const QString &text);
// "1970-05".
QString monthText(const QDate &date);

} // namespace zz::legalmaps
