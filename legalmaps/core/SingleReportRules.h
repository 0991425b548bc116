#pragma once

// The single annual report's values: the cover sheet and the personnel table of a year, each one
// XML document (UTF-8, CR LF line ends) written whole in memory from what was read, with the
// texts cleaned as the schema takes them.
#include "platform/Amount.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zz {
class XmlBytes;
} // namespace zz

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

// Text cleanings of the personnel table: accented letters of the name without their accents,
// each keeping its case, ">" removed; a code with "&" as "e", "<" and ">" removed.
QString cleanName(const QString &text);
QString cleanCode(const QString &text);
// "1970-05".
QString monthText(const QDate &date);

namespace singlereport {

// The columns of a query by upper-case name (PostgreSQL answers in lower case), shared by its rows.
using Columns = std::map<std::string, int, std::less<>>;

struct Row
{
    std::shared_ptr<const Columns> columns;
    std::vector<QVariant> values;

    QVariant value(std::string_view column) const
    {
        if (!columns)
            return QVariant();
        const auto it = columns->find(column);
        return it == columns->end() ? QVariant() : values[static_cast<size_t>(it->second)];
    }
};

struct Establishment
{
    int code = 0;
    Row row;
    QString entity() const { return row.value("ENTIDADE").toString().trimmed(); }
};

// What both documents share: the company row, the establishments in code order and the settings.
struct Frame
{
    QString year;
    SingleReportSettings settings;
    Row company;
    std::vector<Establishment> establishments;

    // Every establishment with an entity, in code order; the first is the head office.
    std::vector<const Establishment *> withEntity() const;
};

// The postal designation of each establishment with an entity, in their order; `missingCode`
// set (and the designations short) when a code is not in the postal table.
struct PostalPlaces
{
    std::vector<QString> names;
    std::optional<QString> missingCode;
};

// ---- annex zero

using Sums = std::map<std::pair<QString, QString>, double>; // (reason, sex) -> hours

struct AnnexZeroFigures
{
    QStringList reasons; // the year's absence reasons, in code order
    Sums paid;
    Sums unpaid;
    double overtime = 0; // the year's overtime of every kind of unit
};

// ---- annex A

// The texts annex A writes, kept for the whole document in one block: a text of ASCII bytes
// alone as those bytes (written byte for byte, as the encoder writes them); any other decoded
// and cleaned as a QString, as before. No string is made for each value read.
class Texts
{
public:
    struct Ref
    {
        quint32 at = 0;
        quint32 size = 0;
        qint32 wide = -1; // index of a decoded text
    };

    // As stored.
    Ref plain(QByteArrayView bytes);
    // cleanCode: on ASCII "&" and the brackets are the same bytes as the same characters.
    Ref code(QByteArrayView bytes);
    // cleanName in UTF-8: the listed letters are two bytes (C3 xx) each. When what is left is
    // all ASCII, every other byte was one of those pairs or ASCII, so the bytes were valid and
    // decode to what the cleaning of the text gives; otherwise the text is cleaned decoded.
    Ref name(QByteArrayView bytes);

    bool isEmpty(Ref r) const { return r.wide >= 0 ? m_wide[static_cast<size_t>(r.wide)].isEmpty() : r.size == 0; }
    void write(XmlBytes &w, Ref r) const;

private:
    Ref keep(QByteArrayView bytes);
    Ref keep(QString text);

    std::string m_bytes;
    std::vector<QString> m_wide;
};

// An employee as annex A writes it, read once: texts, dates, and the six codes already looked
// up in their tables; the texts the annex writes through cleanCode cleaned here, once.
struct Employee
{
    Texts::Ref name, regime, niss, contract, irct, irctApplication, workRegime, duration, organisation;
    bool male = false;
    QDate birth, start, promotion;
    double weeklyHours = 0;
    std::array<Texts::Ref, 6> codes; // nationality, schooling, situation, profession, category, level
    int missing = -1;                // the first code not in its table
    QString missingCode;             // as stored, for its message
};

// "M" once trimmed, as the text's trimmed() would see it.
bool isMale(QByteArrayView bytes);

struct WorkRow
{
    int employee = 0;
    std::array<Money::Amount, 6> values{}; // the pay columns
    double paidHours = 0;
    double overtimeHours = 0;
};

using WorkRows = std::map<int, std::vector<WorkRow>>;      // by establishment, in DETAIL order
using Employees = std::map<std::pair<int, int>, Employee>; // by (establishment, number)
using WorkerHours = std::map<std::pair<int, int>, double>; // by (establishment, number)

struct AnnexAData
{
    const WorkRows &work;
    const Employees &employees;
    const Texts &texts;
    const WorkerHours &overtime; // the year's overtime hours of every worker
};

// Rows under an establishment the document leaves out (none, or one without an entity) would
// be lost: the stop's message naming the first, empty when there is none.
QString leftOutEstablishment(const Frame &frame, const WorkRows &work);

// The documents, written whole around their annex; a stop of the annex answers its message.
// Throws when a text cannot be carried in XML.
SingleReportDocument writeAnnexZero(const Frame &frame, const PostalPlaces &places, const AnnexZeroFigures &figures);
SingleReportDocument writeAnnexA(const Frame &frame, const PostalPlaces &places, const AnnexAData &data);

} // namespace singlereport
} // namespace zz::legalmaps
