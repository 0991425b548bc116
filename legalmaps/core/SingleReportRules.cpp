/*
 * Builds the single report's XML documents, annex zero and annex A, from rows and figures gathered
 * beforehand. writeAnnexZero and writeAnnexA each hand writeDocument a callback; it writes the
 * shared envelope (header, active establishments, entity), runs the callback for the annex and
 * closes what it opened. Data that cannot be declared comes back as a message in the document's
 * failure, without bytes, while a failed write throws. Xml puts elements straight into a UTF-8
 * buffer, and Texts holds annex A's texts so that plain ASCII ones reach that buffer without
 * becoming a QString. The cleaning rules exist twice, on QString and on raw UTF-8, and both must
 * give the same text.
 */
#include "legalmaps/core/SingleReportRules.h"

#include "platform/Error.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/XmlBytes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace zz::legalmaps {

namespace {

// "1970-05" into `out` (seven characters); false for a year of other than four digits.
bool monthChars(const QDate &date, char *out)
{
    // An invalid QDate answers 0 for year and month, so it passes the range test and would come
    // out as "0000-00". A caller that wants nothing for a missing date has to test isValid()
    // first, as Xml::month does.
    const int year = date.year();
    if (year < 0 || year > 9999)
        return false;
    const int month = date.month();
    // For 1970 the digits are 1970 / 1000 = 1, 19 % 10 = 9, 197 % 10 = 7 and 1970 % 10 = 0. No
    // terminator is written, so callers pass the length 7 along.
    const char text[] = {
        char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10), '-',
        char('0' + month / 10),  char('0' + month % 10)};
    std::copy(std::begin(text), std::end(text), out);
    return true;
}

} // namespace

SingleReportSettings singleReportSettings()
{
    SingleReportSettings s;
    // Read before the annex namespaces, whose defaults are built from it: a changed RUNamespace
    // moves both annexes too, unless they have settings of their own.
    s.reportNamespace = setting(QStringLiteral("RUNamespace"), QStringLiteral("http://www.gep.mtsss.gov.pt/ru"));
    s.entityNamespace =
        setting(QStringLiteral("RUNamespaceEntidade"), QStringLiteral("http://www.gep.mtsss.gov.pt/entity"));
    s.annexZeroNamespace =
        setting(QStringLiteral("RUNamespaceAnexoZero"), s.reportNamespace + QStringLiteral("/anexo_zero"));
    s.annexANamespace = setting(QStringLiteral("RUNamespaceAnexoA"), s.reportNamespace + QStringLiteral("/anexo_qp"));
    s.firmName = setting(QStringLiteral("RUEmpresaAplicacao"), QStringLiteral("Velquarisen"));
    return s;
}

QString singleReportName(SingleReportAnnex annex, const QString &year)
{
    return (annex == SingleReportAnnex::Zero ? QStringLiteral("RU_ANEXO_ZERO_") : QStringLiteral("RU_ANEXO_A_")) + year;
}

QString singleReportFolder() { return mapSystemPath(QStringLiteral("c:\\velquarisen\\xml\\")); }

QString cleanName(const QString &in)
{
    // One pass: a worker's name, ten thousand times a document.
    QString out(in.size(), Qt::Uninitialized);
    // Each input character gives one output character or none, so a buffer of the input's length
    // is enough and no bounds check is needed while writing.
    QChar *to = out.data();
    for (const QChar c : in) {
        // Only the composed letters listed here lose their accent; others, such as â or ê, pass
        // through the default branch unchanged. unaccented() repeats this list for UTF-8 bytes, so
        // a letter added or removed here must change there too.
        switch (c.unicode()) {
        case 0x00E7:
            *to++ = QLatin1Char('c');
            break; // ç
        case 0x00C7:
            *to++ = QLatin1Char('C');
            break; // Ç
        case 0x00F5:
        case 0x00F3:
            *to++ = QLatin1Char('o');
            break; // õ ó
        case 0x00D5:
        case 0x00D3:
            *to++ = QLatin1Char('O');
            break; // Õ Ó
        case 0x00E3:
        case 0x00E1:
        case 0x00E0:
            *to++ = QLatin1Char('a');
            break; // ã á à
        case 0x00C3:
        case 0x00C1:
        case 0x00C0:
            *to++ = QLatin1Char('A');
            break; // Ã Á À
        case 0x00E9:
            *to++ = QLatin1Char('e');
            break; // é
        case 0x00C9:
            *to++ = QLatin1Char('E');
            break; // É
        case 0x00ED:
            *to++ = QLatin1Char('i');
            break; // í
        case 0x00CD:
            *to++ = QLatin1Char('I');
            break; // Í
        // Dropped: `to` stays where it is, which is why the result can be shorter than the input.
        case u'>':
            break;
        default:
            *to++ = c;
            break;
        }
    }
    // Cuts off the part never written. "João>" has five characters, writes four, and is left as
    // "Joao".
    out.truncate(to - out.constData());
    return out;
}

QString cleanCode(const QString &in)
{
    // Accents stay, unlike in cleanName. "A&B<1>" becomes "AeB1". Texts::code applies the same
    // three rules to ASCII bytes, so the two must change together.
    QString out = in;
    out.replace(QLatin1Char('&'), QLatin1Char('e'));
    out.remove(QLatin1Char('<'));
    out.remove(QLatin1Char('>'));
    return out;
}

QString monthText(const QDate &date)
{
    char text[7];
    if (monthChars(date, text))
        return QString::fromLatin1(text, 7);
    // Reached only for a year outside 0 to 9999. The width of 4 is a minimum, so year 12345 in
    // March gives "12345-03".
    return QStringLiteral("%1-%2").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

namespace singlereport {

namespace {

QString text(const Row &r, const char *column) { return r.value(column).toString(); }

// QString::number never gives an empty text, so an element fed from here always has content,
// whereas one fed from text() may take the empty-element form.
QString integer(const Row &r, const char *column) { return QString::number(r.value(column).toLongLong()); }

QString number(const Row &r, const char *column) { return Money::toShortest(r.value(column).toDouble()); }

using Attributes = std::initializer_list<std::pair<const char *, QString>>;

// The writer of one document: its bytes in UTF-8 with CR LF line ends, empty texts in the
// empty-element form. A document of ten thousand workers is some twenty megabytes.
class Xml
{
public:
    // The declaration is ours, without a standalone attribute.
    // `reserve`: the document's expected size. Fresh pages cost more than the bytes written
    // into them, so a document that outgrows its room and is copied twice or thrice costs dear.
    explicit Xml(qsizetype reserve = 1 << 20) : w(XmlBytes::LineEnd::CrLf, reserve)
    {
        w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }

    // Attributes belong to the start tag, so they are added before any content or child. end()
    // takes no name, so every start() and startIn() needs its own end(), in strict nesting order.
    void start(const char *name, Attributes attributes = {})
    {
        w.start(name);
        add(attributes);
    }
    void startIn(const char *name, const QString &ns, Attributes attributes = {})
    {
        w.start(name);
        w.namespaceDeclaration({}, ns);
        add(attributes);
    }
    void end() { w.end(); }
    void empty(const char *name, Attributes attributes = {})
    {
        w.empty(name);
        add(attributes);
    }
    void element(const char *name, const QString &content, Attributes attributes = {})
    {
        // Only a text of no characters takes the empty form, and it keeps its attributes. A "0" or
        // a single space counts as content.
        if (content.isEmpty()) {
            empty(name, attributes);
            return;
        }
        start(name, attributes);
        w.characters(content);
        end();
    }
    void zero(const char *name) { element(name, QStringLiteral("0")); }
    // An element with the code table it answers to, as element() with {{"tbl", table}}.
    void coded(const char *name, QStringView content, const char *table)
    {
        // The table attribute is written even when there is no code. Passing it as plain bytes
        // spares the QString and the attribute list that element() would need for each of a
        // worker's many codes.
        if (content.isEmpty()) {
            w.empty(name);
            w.attribute("tbl", std::string_view(table));
            return;
        }
        w.start(name);
        w.attribute("tbl", std::string_view(table));
        w.characters(content);
        w.end();
    }
    // A text held by `kept` (annex A's texts), as element() and coded() write a QString.
    template <class Kept>
    void text(const char *name, const Kept &kept, typename Kept::Ref r)
    {
        // The caller passes only a reference into `kept`; the text itself goes from there to the
        // writer without a QString being built on the way.
        if (kept.isEmpty(r)) {
            w.empty(name);
            return;
        }
        w.start(name);
        kept.write(w, r);
        w.end();
    }
    template <class Kept>
    void coded(const char *name, const Kept &kept, typename Kept::Ref r, const char *table)
    {
        if (kept.isEmpty(r)) {
            w.empty(name);
            w.attribute("tbl", std::string_view(table));
            return;
        }
        w.start(name);
        w.attribute("tbl", std::string_view(table));
        kept.write(w, r);
        w.end();
    }
    // Money::toShortest's text, straight into the bytes.
    void number(const char *name, double value)
    {
        // The length comes from shortestAscii's return value, not from a terminator, so the view
        // covers exactly the characters written.
        char text[Money::kShortestRoom];
        w.asciiElement(name, std::string_view(text, static_cast<std::size_t>(Money::shortestAscii(value, text))));
    }
    // monthText's text; an empty element for no date.
    void month(const char *name, const QDate &date)
    {
        char text[7];
        // Validity comes first because monthChars would accept a missing date and write "0000-00".
        // The last branch serves years that do not fit four digits.
        if (!date.isValid())
            w.empty(name);
        else if (monthChars(date, text))
            w.asciiElement(name, std::string_view(text, 7));
        else
            element(name, monthText(date));
    }
    void menWomen(const char *name, const QString &men, const QString &women)
    {
        start(name);
        element("h", men);
        element("m", women);
        end();
    }

    // The finished document.
    QByteArray finish()
    {
        w.endDocument();
        return w.take();
    }

    // Public so that the document and worker writers can reach calls that have no wrapper here,
    // such as extra namespace declarations and ready ASCII content.
    XmlBytes w;

private:
    // To be called right after an element is opened, before its content. The list is only a view
    // of the caller's temporaries, so it is used up here and not stored.
    void add(Attributes attributes)
    {
        for (const auto &[name, value] : attributes)
            w.attribute(name, value);
    }
};

void writeApplication(Xml &x, const SingleReportSettings &settings)
{
    x.start("header");
    x.start("aplicacao");
    x.element("nome", QStringLiteral("Velquarisen - Lumarvia"));
    x.element("versao", QStringLiteral("01.010"));
    x.element("empresa", settings.firmName);
    x.end();
    x.end();
}

// The establishments each annex declares: the personnel table, health and safety and strikes
// list the entity's; the others none.
void writeActiveEstablishments(Xml &x, const QString &year, const std::vector<const Establishment *> &active)
{
    x.start("active_estabs", {{"year_ref", year}});
    // With no active establishment the annex is still declared, as an empty element with the same
    // attributes.
    auto list = [&x, &active](const char *annexCode) {
        const QString code = QString::fromLatin1(annexCode);
        if (active.empty()) {
            x.empty("estabs", {{"annex", code}, {"excluded", QStringLiteral("N")}});
            return;
        }
        x.start("estabs", {{"annex", code}, {"excluded", QStringLiteral("N")}});
        // The first establishment in the list is the head office. writeEntityEstablishments (n ==
        // 0) and writeAnnexA (front of the list) follow the same rule, so all three depend on the
        // order of frame.establishments.
        for (const Establishment *e : active)
            x.empty("estab", {{"id", e->entity()},
                              {"hq", e == active.front() ? QStringLiteral("true") : QStringLiteral("false")}});
        x.end();
    };
    x.empty("estabs", {{"annex", QStringLiteral("ZRO")}, {"excluded", QStringLiteral("N")}});
    list("QP");
    x.empty("estabs", {{"annex", QStringLiteral("FEST")}, {"excluded", QStringLiteral("N")}});
    x.empty("estabs", {{"annex", QStringLiteral("RFC")}, {"excluded", QStringLiteral("N")}});
    list("SST");
    list("GRV");
    x.end(); // active_estabs
}

void writeEntityEstablishments(Xml &x, const std::vector<const Establishment *> &active,
                               const std::vector<QString> &places)
{
    // `places` runs parallel to `active`: places[n] is the postal designation of active[n]. It
    // must therefore hold at least as many entries, in the order Frame::withEntity gives.
    if (active.empty()) {
        x.empty("estabs");
        return;
    }
    x.start("estabs");
    for (size_t n = 0; n < active.size(); ++n) {
        const Row &r = active[n]->row;
        const QString postal = text(r, "CODPOSTAL");
        x.start("estab");
        x.element("estab_id", active[n]->entity());
        x.element("hq", n == 0 ? QStringLiteral("true") : QStringLiteral("false"));
        // Numbered from 0, so the head office is number 0.
        x.element("num", QString::number(n));
        x.element("nif", text(r, "NIF"));
        x.element("name", text(r, "NOME"));
        x.start("address");
        x.element("address", text(r, "MORADA1") + text(r, "MORADA2"));
        x.element("location", places[n]);
        // Drops the fifth character, the separator: "1000-123" gives "1000" and "123", written as
        // "1000123". mid() past the end gives an empty text, so a bare "1000" stays "1000".
        x.element("zipcode", postal.mid(0, 4) + postal.mid(5, 3));
        x.element("zipcode_description", places[n]);
        x.end();
        x.element("dcf", text(r, "ANEXO1"), {{"tbl", QStringLiteral("RU_DCF")}});
        x.element("cae", text(r, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
        x.element("country", QStringLiteral("PT"), {{"tbl", QStringLiteral("RU_CODPAIS")}});
        x.element("country_description", QStringLiteral("Portugal"));
        x.element("phone", text(r, "TELEFONE1"));
        x.element("email", text(r, "EMAIL"));
        x.end();
    }
    x.end();
}

void writeEntity(Xml &x, const Frame &frame, const std::vector<const Establishment *> &active,
                 const std::vector<QString> &places)
{
    const auto companyText = [&frame](const char *column) { return text(frame.company, column); };
    x.startIn("entity", frame.settings.entityNamespace);
    x.element("entity_id", companyText("ENTIDADE"));
    x.element("nif", companyText("NIF"));
    x.element("niss", companyText("NISS"));
    x.element("name", companyText("NOME"));
    x.start("address");
    x.element("address", companyText("MORADA"));
    x.element("location", companyText("LOCALIDADE"));
    x.element("zipcode", companyText("CODPOSTAL"));
    x.element("zipcode_description", companyText("CODPOSTALDESCRI"));
    x.end();
    x.element("dcf", companyText("ANEXO1"), {{"tbl", QStringLiteral("RU_DCF")}});
    x.element("cae", companyText("CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
    x.element("ln", companyText("ANEXO3"), {{"tbl", QStringLiteral("RU_NATJUR")}});
    x.element("phone", companyText("TELEFONE"));
    x.element("email", companyText("EMAIL"));
    x.element("country", QStringLiteral("PT"), {{"tbl", QStringLiteral("RU_CODPAIS")}});
    x.element("country_description", QStringLiteral("Portugal"));
    writeEntityEstablishments(x, active, places);
    x.end(); // entity
}

// Writes the document around the annex; the annex answers its stop's message or nothing.
SingleReportDocument writeDocument(const Frame &frame, const PostalPlaces &places,
                                   const std::function<QString(Xml &)> &annex, qsizetype reserve = 1 << 20)
{
    SingleReportDocument doc;
    // The entity's establishments need their postal designation: a missing code stops here.
    if (places.missingCode) {
        doc.failure = QStringLiteral("Código Postal Inexistente c/ o nº : %1").arg(*places.missingCode);
        return doc;
    }
    // These are pointers into `frame`, which outlives this call. The names in `places` have to
    // match this list entry by entry.
    const auto active = frame.withEntity();

    Xml x(reserve);
    x.startIn("relatorio_unico", frame.settings.reportNamespace);
    // Namespace declarations and attributes of the root must come before writeApplication opens
    // the first child, while the root's start tag is still the current one.
    x.w.namespaceDeclaration("xsi", u"http://www.w3.org/2001/XMLSchema-instance");
    x.w.attribute("XML_DATA", "3.2.2");
    writeApplication(x, frame.settings);
    x.start("body");
    x.start("entity_data");
    writeActiveEstablishments(x, frame.year, active);
    x.start("entity_config");
    x.empty("strikes");
    x.end();
    writeEntity(x, frame, active, places.names);
    x.end(); // entity_data
    x.start("anexos");
    // The annex may stop with elements still open. That does no harm, because the document then
    // returns with only its message: doc.bytes is not yet set and the half-written buffer goes
    // away with x.
    doc.failure = annex(x);
    if (!doc.complete())
        return doc;
    x.end(); // anexos
    x.end(); // body
    x.end(); // relatorio_unico
    // Bad data returns through doc.failure, but a writer error leaves by exception, so the caller
    // does not receive bytes from a failed write.
    const bool failed = x.w.hasError();
    doc.bytes = x.finish();
    if (failed)
        throw Error(QStringLiteral("Erro ao escrever o documento XML"));
    return doc;
}

// ---------------------------------------------------------------- annex zero

// The company's figures the cover sheet carries, with nobody counted: zeros where the
// system keeps no figure.
void writeCompanyFigures(Xml &x, const Row &c, bool worked)
{
    x.element("nome_entidade", text(c, "NOME"));
    x.element("cae_31Dez", text(c, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
    x.element("pessoas_servico_31Dez", integer(c, "NROPESSOAS"));
    // The elements come out in the order of the list, so reordering the names reorders the
    // document. The same holds for the other name lists in these writers.
    for (const char *n : {"pessoas_servico_medio", "trab_conta_outrem_31Dez", "trab_conta_outrem_medio",
                          "trab_destacados", "n_destacamentos", "n_trab_sindic_31Out"})
        x.zero(n);
    const QString association = text(c, "ANEXO2A");
    // "S" needs a text that is more than blanks; an empty or blank association counts as not
    // enrolled.
    x.start("associacoes", {{"inscrita", association.trimmed().isEmpty() ? QStringLiteral("N") : QStringLiteral("S")}});
    x.element("associacao", association, {{"tbl", QStringLiteral("RU_ASSPROF")}});
    x.end();
    x.start("trab_suplementar", {{"horas_realizadas", worked ? QStringLiteral("S") : QStringLiteral("N")}});
    // With overtime worked the content is a single space. It is not an empty text, so element()
    // writes it as content and does not fall back to the empty-element form.
    x.element("relacao_nominal_visada", worked ? QStringLiteral(" ") : QStringLiteral("N"));
    x.end();
    for (const char *n : {"n_trab_temp_31Out", "n_trab_temp_31Dez", "n_trab_temp_medio"})
        x.zero(n);
    x.start("fluxo_entradas_saidas");
    x.menWomen("entradas", QStringLiteral("0"), QStringLiteral("0"));
    x.menWomen("saidas", QStringLiteral("0"), QStringLiteral("0"));
    x.end();
}

void writeDistributions(Xml &x)
{
    // Writes every child under every name, each with a zero for men and for women. Four groups of
    // five bands make 20 pairs per call, 40 for the two calls.
    auto groups = [&x](std::initializer_list<const char *> names, std::initializer_list<const char *> children) {
        for (const char *n : names) {
            x.start(n);
            for (const char *child : children)
                x.menWomen(child, QStringLiteral("0"), QStringLiteral("0"));
            x.end();
        }
    };
    groups({"dist_grupos_etarios_total", "dist_grupos_etarios_incap_inf60", "dist_grupos_etarios_incap_60_a80",
            "dist_grupos_etarios_sup80"},
           {"men_18", "de_18_a_34", "de_35_a_44", "de_45_a_64", "de_65_a_mais"});
    groups({"dist_habil_lit_total", "dist_habil_incap_inf60", "dist_habil_incap_60_a80", "dist_habil_sup80"},
           {"inf_3ciclo", "_3ciclo", "ens_secundario", "ens_pos_secundario", "ens_superior"});
}

void writeCapitalAndCharges(Xml &x, const Row &c, const QString &year)
{
    x.element("vol_negocios", number(c, "VOLUMENEGOCIOS"), {{"ano", year}});
    x.element("capital_social", number(c, "CAPITALSOCIAL"));
    x.element("cap_social_priv_nac", number(c, "PRCPRIVADONAC"));
    x.element("cap_social_estrang", number(c, "PRCESTRANGEIRO"));
    x.element("cap_social_pub_nac", number(c, "PRCPUBLICO"));
    for (const char *n : {"finan_ent", "mont_remun_horas_form", "rest_finan_ent", "finan_ext_ent", "finan_fse",
                          "finan_outras_fontes", "encarg_globais_form_prof", "encarg_org_sst", "encarg_org_esp_trab",
                          "encarg_aqui_bens", "encarg_form", "encarg_outros", "encarg_total"})
        x.zero(n);
}

// The hours not worked in the year by reason, paid and unpaid, men's and women's.
void writeAbsenceHours(Xml &x, const AnnexZeroFigures &figures)
{
    x.start("horas_n_trab_ano");
    auto reason = [&x](const QString &code, double paidMen, double paidWomen, double unpaidMen, double unpaidWomen) {
        x.start("horas_n_trab");
        x.element("motivo", code, {{"tbl", QStringLiteral("RU_MHNT")}});
        x.menWomen("horas_aus_remun", Money::toShortest(paidMen), Money::toShortest(paidWomen));
        x.menWomen("horas_aus_n_remun_h", Money::toShortest(unpaidMen), Money::toShortest(unpaidWomen));
        x.end();
    };
    // A pair of reason and sex without an entry counts as 0.0. A reason with only men's paid hours
    // thus still gets all four figures.
    auto sum = [](const Sums &s, const QString &code, const char *sex) {
        const auto it = s.find({code, QString::fromLatin1(sex)});
        return it == s.end() ? 0.0 : it->second;
    };
    // Without any reason one entry of code "0" with four zeros is written, so horas_n_trab_ano
    // always has at least one child.
    if (figures.reasons.isEmpty())
        reason(QStringLiteral("0"), 0, 0, 0, 0);
    // figures.reasons decides which entries appear and in what order; a sum held under a code
    // missing from that list is not written.
    for (const QString &r : figures.reasons)
        reason(r, sum(figures.paid, r, "M"), sum(figures.paid, r, "F"), sum(figures.unpaid, r, "M"),
               sum(figures.unpaid, r, "F"));
    x.end(); // horas_n_trab_ano
}

void writeOtherFigures(Xml &x, const QString &year, const AnnexZeroFigures &figures)
{
    x.start("outros_dados_comp_31Out");
    x.element("vab", QStringLiteral("0"), {{"ano", year}});
    for (const char *n :
         {"custos_pessoal", "amort_exerc", "provi_exerc", "custos_perdas", "impost_rend", "res_liquido"})
        x.zero(n);
    // Two elements with three children each, so six blocks of a zero amount and an origin code
    // "0".
    for (const char *n : {"encarg_admin", "encarg_n_admin"}) {
        x.start(n);
        for (const char *child : {"subs_doenca", "pensoes", "outras"}) {
            x.start(child);
            x.zero("valor");
            x.element("origem_encargo", QStringLiteral("0"), {{"tbl", QStringLiteral("RU_ORIENC")}});
            x.end();
        }
        x.end();
    }
    x.zero("encarg_accao");
    x.zero("poten_max_anual");
    writeAbsenceHours(x, figures);
    x.end(); // outros_dados_comp_31Out
}

// ---------------------------------------------------------------- annex A

// A worker's entry; the stop's message when the worker cannot be declared.
QString writeWorker(Xml &x, const AnnexAData &data, int establishment, const WorkRow &w)
{
    // All checks stand before the first element is opened, so a stop leaves nothing of this worker
    // in the buffer. The key joins establishment and employee number: the same number in two
    // establishments means two separate records.
    const auto found = data.employees.find({establishment, w.employee});
    if (found == data.employees.end())
        return QStringLiteral("Funcionário Inexistente %1").arg(w.employee);
    const Employee &f = found->second;
    if (!f.birth.isValid())
        return QStringLiteral("Data de Nascimento Inexistente, Func.Nº %1").arg(w.employee);
    if (!f.start.isValid())
        return QStringLiteral("Data de Início do Contrato Inexistente, Func.Nº %1").arg(w.employee);
    // The codes are checked in the order the entry writes them.
    static const char *const missingCode[6] = {
        "Código de Nacionalidade Inexistente : ", "Habilitação Literária Inválida : ",
        "Situação na Profissão Inválida : ",      "Profissão Inválida : ",
        "Categoria Profissional Inválida : ",     "Nível de Qualificação Inválido : ",
    };
    // A negative value means that no code is missing. Otherwise it must lie between 0 and 5 and
    // uses the positions of f.codes: 2 gives "Situação na Profissão Inválida : " followed by the
    // offending code, and codes[2] is what sit_prof writes below.
    if (f.missing >= 0)
        return QString::fromUtf8(missingCode[f.missing]) + f.missingCode;
    const Texts &texts = data.texts;
    const auto &codes = f.codes;
    // Judged after rounding to cents: a pay that rounds to nothing, or is negative, counts as
    // unpaid, and both pay elements then read "0.0".
    const bool paid = Money::roundCents(w.values[0]) > 0;
    const auto extra = data.overtime.find({establishment, w.employee});

    x.start("trabalhador");
    x.text("nome", texts, f.name);
    x.coded("ident_reg_apli", texts, f.regime, "RU_REREAP");
    x.text("niss", texts, f.niss);
    x.coded("sexo", f.male ? u"1" : u"2", "RU_SX");
    x.month("data_nasc", f.birth);
    x.month("data_entr_emp", f.start);
    // A promotion on the very day of the start is no promotion and is written as no date. With
    // both on 2001-03-01 the element is empty, as it is when the promotion date itself is invalid.
    x.month("data_ult_prom", f.promotion != f.start ? f.promotion : QDate());
    x.coded("tipo_contr", texts, f.contract, "RU_TIPCON");
    x.coded("nacionalidade", texts, codes[0], "RU_CODPAIS");
    x.coded("habil_lit", texts, codes[1], "RU_HABLIT");
    x.coded("sit_prof", texts, codes[2], "RU_SITPROF");
    x.coded("profissao", texts, codes[3], "RU_CPP");
    x.coded("irct", texts, f.irct, "RU_IRCT");
    x.coded("aplic_irct", texts, f.irctApplication, "RU_APLICIRCT");
    x.coded("cat_prof", texts, codes[4], "RU_CATPROF");
    x.coded("rdt", texts, f.workRegime, "RU_RG_DU_TRB");
    // Written in tenths of an hour: 37.5 hours give 375.
    x.number("pnt", f.weeklyHours * 10);
    x.coded("dur_temp_trab", texts, f.duration, "RU_DU_TMP_TRB");
    x.coded("nivel_qual", texts, codes[5], "RU_NVLQLF");
    x.coded("org_temp_trab", texts, f.organisation, "RU_ORG_TMP_TRB");
    // Pay due and pay received both carry the same amount, values[0].
    for (const char *pay : {"rem_devida_Out", "rem_paga_Out"}) {
        if (paid)
            x.number(pay, Money::toDouble(w.values[0]));
        else
            x.w.asciiElement(pay, "0.0");
    }
    x.number("horas_remun_Out", w.paidHours);
    // The elements follow the document's order, not the array's: values 4, 5, 1, 3 and 2. Changing
    // the layout of w.values means changing each index here.
    x.number("sub_ref_Out", Money::toDouble(w.values[4]));
    x.number("sub_turn_Out", Money::toDouble(w.values[5]));
    x.number("out_sub_Out", Money::toDouble(w.values[1]));
    x.number("prest_ir_Out", Money::toDouble(w.values[3]));
    x.number("r_supl_Out", Money::toDouble(w.values[2]));
    x.number("horas_supl_Out", w.overtimeHours);
    // The sum for this worker, rounded to whole hours: 12.4 gives 12. A worker without an entry in
    // data.overtime gets 0.
    x.number("t_horas_1art227", Money::round(extra == data.overtime.end() ? 0.0 : extra->second, 0));
    x.w.asciiElement("t_horas_2art227", "0");
    x.end(); // trabalhador
    return QString();
}

// An establishment's entry with its workers; the first worker's stop, if any.
QString writeAnnexAEstablishment(Xml &x, const AnnexAData &data, const Establishment &e, bool headOffice)
{
    x.start("estab", {{"id", e.entity()}, {"sede", headOffice ? QStringLiteral("S") : QStringLiteral("N")}});
    x.element("pess_servico_31Out", integer(e.row, "NROPESSOAS"));
    x.element("cae_31Out", text(e.row, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
    const auto rows = data.work.find(e.code);
    // Nobody may show up in two ways, as no entry for the code or as an entry with an empty list;
    // both give an empty trabalhadores, and estab is closed before returning.
    if (rows == data.work.end() || rows->second.empty()) {
        x.empty("trabalhadores");
        x.end();
        return QString();
    }
    x.start("trabalhadores");
    for (const WorkRow &w : rows->second) {
        // A stop returns with trabalhadores and estab still open. Callers must pass the message up
        // at once and write nothing more; writeDocument then gives up the document.
        const QString stop = writeWorker(x, data, e.code, w);
        if (!stop.isEmpty())
            return stop;
    }
    x.end(); // trabalhadores
    x.end(); // estab
    return QString();
}

// The second byte of a letter cleanName writes without its accent.
char unaccented(unsigned char second)
{
    // In UTF-8 the letters U+00C0 to U+00FF are the byte C3 followed by the code less 0x40: ç is
    // U+00E7, so its second byte is A7. The result 0 means the letter is not in the list, and the
    // caller must then treat the byte some other way. Keep the cases equal to cleanName's.
    switch (second) {
    case 0xA7:
        return 'c'; // ç
    case 0x87:
        return 'C'; // Ç
    case 0xB5:
    case 0xB3:
        return 'o'; // õ ó
    case 0x95:
    case 0x93:
        return 'O'; // Õ Ó
    case 0xA3:
    case 0xA1:
    case 0xA0:
        return 'a'; // ã á à
    case 0x83:
    case 0x81:
    case 0x80:
        return 'A'; // Ã Á À
    case 0xA9:
        return 'e'; // é
    case 0x89:
        return 'E'; // É
    case 0xAD:
        return 'i'; // í
    case 0x8D:
        return 'I'; // Í
    default:
        return 0;
    }
}

bool ascii(QByteArrayView bytes)
{
    // True for no bytes at all, so an empty text is kept as a run of length zero.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<const Establishment *> Frame::withEntity() const
{
    // Keeps the order of `establishments`, on which the head office rule rests. The pointers hold
    // only while that vector is neither changed nor destroyed.
    std::vector<const Establishment *> out;
    for (const Establishment &e : establishments)
        if (!e.entity().isEmpty())
            out.push_back(&e);
    return out;
}

// Nothing is cleaned here. Only ASCII may go into the byte buffer, because write() hands its runs
// to the writer as ASCII; anything else is kept as a QString.
Texts::Ref Texts::plain(QByteArrayView bytes) { return ascii(bytes) ? keep(bytes) : keep(QString::fromUtf8(bytes)); }

Texts::Ref Texts::code(QByteArrayView bytes)
{
    // Beyond ASCII the QString rule does the work; the loop below must give the same result for
    // ASCII bytes.
    if (!ascii(bytes))
        return keep(cleanCode(QString::fromUtf8(bytes)));
    // The start is noted before appending and the size worked out afterwards. With 100 bytes
    // already held, "12<A&B>" appends "12AeB" and gives at 100, size 5. An offset is stored and
    // not a pointer, since the buffer may move as it grows; being 32 bits wide, it requires the
    // buffer to stay below 4 GiB.
    Ref r{static_cast<quint32>(m_bytes.size()), 0, -1};
    for (const char c : bytes) {
        if (c != '<' && c != '>')
            m_bytes.push_back(c == '&' ? 'e' : c);
    }
    r.size = static_cast<quint32>(m_bytes.size() - r.at);
    return r;
}

Texts::Ref Texts::name(QByteArrayView bytes)
{
    // Writes into the shared buffer on trial, hoping that every letter is ASCII or listed in
    // unaccented(). "Conceição" is 11 bytes and leaves the 9 of "Conceicao", with no QString made.
    Ref r{static_cast<quint32>(m_bytes.size()), 0, -1};
    bool plainOut = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The second byte is read only if there is one. If the pair is not in the list, control
        // falls through to the test below, where C3 itself ends the trial.
        if (c == 0xC3 && i + 1 < bytes.size()) {
            if (const char letter = unaccented(static_cast<unsigned char>(bytes[i + 1]))) {
                m_bytes.push_back(letter);
                ++i;
                continue;
            }
        }
        if (c >= 0x80) {
            plainOut = false;
            break;
        }
        if (c != '>')
            m_bytes.push_back(static_cast<char>(c));
    }
    // Takes back the partial run, so no stray bytes stay in the buffer, and starts the whole name
    // again through cleanName. "Ângela" goes this way: its  is C3 82, which is not listed, and
    // cleanName leaves that letter as it is.
    if (!plainOut) {
        m_bytes.resize(r.at);
        return keep(cleanName(QString::fromUtf8(bytes)));
    }
    r.size = static_cast<quint32>(m_bytes.size() - r.at);
    return r;
}

void Texts::write(XmlBytes &w, Ref r) const
{
    // `wide` chooses the store: 0 or more is an index into m_wide, -1 means the run of `size`
    // bytes at `at` in m_bytes. A reference has meaning only for the Texts that gave it.
    if (r.wide >= 0)
        w.characters(m_wide[static_cast<size_t>(r.wide)]);
    else
        w.asciiCharacters(std::string_view(m_bytes.data() + r.at, r.size));
}

Texts::Ref Texts::keep(QByteArrayView bytes)
{
    // The reference is built first, while m_bytes.size() is still the place where the new bytes
    // will begin.
    Ref r{static_cast<quint32>(m_bytes.size()), static_cast<quint32>(bytes.size()), -1};
    m_bytes.append(bytes.data(), static_cast<size_t>(bytes.size()));
    return r;
}

Texts::Ref Texts::keep(QString text)
{
    m_wide.push_back(std::move(text));
    // `at` and `size` are unused for a wide text; its index is that of the entry just added.
    return {0, 0, static_cast<qint32>(m_wide.size() - 1)};
}

bool isMale(QByteArrayView bytes)
{
    const QByteArrayView t = bytes.trimmed();
    if (t == "M")
        return true;
    // The byte view trims ASCII blanks only, while QString also trims others such as the no-break
    // space, so C2 A0 4D still counts as "M". A single remaining byte cannot hide such a blank,
    // which spares the decoding for the usual one-letter values.
    return t.size() > 1 && QString::fromUtf8(bytes).trimmed() == QLatin1String("M");
}

QString leftOutEstablishment(const Frame &frame, const WorkRows &work)
{
    // writeAnnexA visits only establishments with an entity, so rows under any other code would be
    // missing from the document without a message. This answers for the first such code in the
    // order of `work`; an empty text means none is left out. Codes without rows lose nobody and
    // are passed over.
    for (const auto &[code, rows] : work) {
        if (rows.empty())
            continue;
        const auto it = std::find_if(frame.establishments.begin(), frame.establishments.end(),
                                     [code](const Establishment &e) { return e.code == code; });
        if (it == frame.establishments.end())
            return QStringLiteral("Estabelecimento Inexistente : %1").arg(code);
        if (it->entity().isEmpty())
            return QStringLiteral("Estabelecimento sem Entidade do Relatório Único : %1").arg(code);
    }
    return QString();
}

SingleReportDocument writeAnnexZero(const Frame &frame, const PostalPlaces &places, const AnnexZeroFigures &figures)
{
    // Rounding to six decimals keeps the tiny remainder of summed doubles, such as 0.000000001,
    // from counting as overtime worked.
    const bool worked = Money::round(figures.overtime, 6) != 0.0;
    // The captures by reference hold because writeDocument runs the callback before it returns. It
    // answers no message, so annex zero stops only on a missing postal code.
    return writeDocument(frame, places, [&](Xml &x) {
        const Row &c = frame.company;
        x.startIn("anexo_zero", frame.settings.annexZeroNamespace,
                  {{"XML_DATA", QStringLiteral("1.3.2")}, {"ano", frame.year}, {"entidade", text(c, "ENTIDADE")}});
        writeCompanyFigures(x, c, worked);
        writeDistributions(x);
        writeCapitalAndCharges(x, c, frame.year);
        writeOtherFigures(x, frame.year, figures);
        x.end(); // anexo_zero
        return QString();
    });
}

SingleReportDocument writeAnnexA(const Frame &frame, const PostalPlaces &places, const AnnexAData &data)
{
    // Counted only to size the buffer: 10,000 rows give 10,000 * 2600 + 65,536 = 26,065,536 bytes,
    // against some 22,000,000 expected. A wrong estimate costs copying or room, not correctness.
    std::size_t rowCount = 0;
    for (const auto &[code, rows] : data.work)
        rowCount += rows.size();
    // Some 2,200 bytes a worker; room a little beyond, touched only as it is written.
    const auto reserve = static_cast<qsizetype>(rowCount) * 2600 + (1 << 16);
    return writeDocument(
        frame, places,
        [&](Xml &x) -> QString {
            const Row &c = frame.company;
            x.startIn("anexo_qp", frame.settings.annexANamespace,
                      {{"XML_DATA", QStringLiteral("1.3.2")}, {"ano", frame.year}, {"entidade", text(c, "ENTIDADE")}});
            x.element("nome_entidade", text(c, "NOME"));
            x.element("total_pess_servico_31Out", integer(c, "NROPESSOAS"));
            x.element("cae_31Out", text(c, "CAE"), {{"tbl", QStringLiteral("RU_CAE_5DIG")}});
            x.element("natJur_31Out", text(c, "ANEXO3"), {{"tbl", QStringLiteral("RU_NATJUR")}});
            // The same list writeDocument declared in the envelope, since `frame` does not change
            // in between; the identifiers and the head office therefore agree in both places.
            const auto active = frame.withEntity();
            if (active.empty()) {
                x.empty("estabs");
            } else {
                x.start("estabs");
            }
            for (const Establishment *e : active) {
                // The first worker who cannot be declared ends the whole annex, not just the
                // establishment.
                const QString stop = writeAnnexAEstablishment(x, data, *e, e == active.front());
                if (!stop.isEmpty())
                    return stop;
            }
            // With no active establishment the element was written in its empty form and is
            // already closed; another end() would close anexo_qp too early.
            if (!active.empty())
                x.end(); // estabs
            x.end();     // anexo_qp
            return QString();
        },
        reserve);
}

} // namespace singlereport
} // namespace zz::legalmaps
