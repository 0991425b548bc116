/*
 * Produces the XML credit transfer message that pays a month's list through one bank, and books it
 * in the database. Request checks come first; then one transaction draws the message number,
 * rebuilds the list, reads and checks its lines, writes the file and stores its digest and
 * booking. The XML writer keeps elements open from one method to the next, so its calls must run
 * in order: group header, payment head, one call per transfer, finish, and only then the digest.
 * Leaving before the final commit undoes the database work.
 */
#include "payments/jobs/SepaMessage.h"

#include "data/Database.h"
#include "payments/store/TransferHashStore.h"
#include "platform/Error.h"
#include "platform/FileModes.h"
#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/SystemError.h"
#include "platform/XmlBytes.h"

#include <QCryptographicHash>

#include <optional>

namespace zz::payments {

namespace {

// A threshold, not a limit: the size is tested only after a whole transfer, so a block may run
// past 1048576 bytes. The writer's constructor therefore asks for a quarter more, 1310720.
constexpr qint64 kBlock = 1 << 20;

const QString kNs = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.02");

// The message put together in memory and handed to the file a block at a time; the digest
// is taken of the blocks as they are written, not of the file read back.
class MessageWriter
{
public:
    explicit MessageWriter(QFileDevice &file) : m_xml(XmlBytes::LineEnd::Lf, kBlock + kBlock / 4), m_file(file) {}

    // The document's opening and the group header: who sends how many transfers.
    void groupHeader(const QString &number, const QDateTime &created, std::size_t transactions,
                     const SepaAddress &establishment, const QString &initiatorId)
    {
        m_xml.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        m_xml.start("Document");
        m_xml.attribute("xmlns:ns", kNs);
        m_xml.attribute("xmlns", kNs);
        m_xml.attribute("xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance");
        // Stays open, like Document around it, when this method returns; finish() closes both
        // after the last transfer.
        start("pain.001.001.02");
        start("GrpHdr");
        text("MsgId", number);
        text("CreDtTm", created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        // Stated before any transfer is written, so the caller must make exactly this many
        // creditTransfer calls afterwards.
        text("NbOfTxs", QString::number(transactions));
        text("Grpg", QStringLiteral("GRPD"));
        start("InitgPty");
        text("Nm", strReplace(establishment.nome));
        address(establishment);
        start("Id");
        start("PrvtId");
        start("OthrId");
        text("Id", initiatorId);
        end();
        end();
        end();
        end(); // InitgPty
        end(); // GrpHdr
    }

    // The payment's information up to its first transfer: the day, the debtor, its account
    // and its bank.
    void paymentHead(const QString &number, const QString &valueDay, const SepaAddress &establishment,
                     const SepaDebtorBank &bank)
    {
        QString debtorBic = bank.bic;
        // A BIC has 8 or 11 characters, and XXX stands for the head office: AAAAPTPL becomes
        // AAAAPTPLXXX. Other lengths pass unchanged.
        if (debtorBic.size() == 8)
            debtorBic += QStringLiteral("XXX");
        // Left open on return, so that the transfers that follow fall inside it; finish() closes
        // it.
        start("PmtInf");
        text("PmtInfId", number);
        text("PmtMtd", QStringLiteral("TRF"));
        start("PmtTpInf");
        text("InstrPrty", QStringLiteral("NORM"));
        start("SvcLvl");
        text("Cd", QStringLiteral("SEPA"));
        end();
        text("CtgyPurp", QStringLiteral("SALA"));
        end();
        text("ReqdExctnDt", valueDay);
        text("PoolgAdjstmntDt", valueDay);
        start("Dbtr");
        text("Nm", strReplace(establishment.nome));
        address(establishment);
        end();
        start("DbtrAcct");
        start("Id");
        text("IBAN", bank.iban);
        text("BBAN", bank.bban);
        text("Ccy", QStringLiteral("EUR"));
        end();
        end();
        start("DbtrAgt");
        start("FinInstnId");
        text("BIC", debtorBic);
        text("Nm", strReplace(bank.address.nome));
        address(bank.address);
        end();
        end();
        text("ChrgBr", QStringLiteral("SLEV"));
    }

    // One employee's transfer; a full block goes to the file.
    void creditTransfer(const QString &endToEnd, const SepaLine &l)
    {
        start("CdtTrfTxInf");
        start("PmtId");
        text("EndToEndId", endToEnd);
        end();
        start("Amt");
        // Built by hand because text() writes a whole element at once and leaves no place for the
        // currency attribute, which must come before the characters.
        m_xml.start("InstdAmt");
        m_xml.attribute("Ccy", "EUR");
        m_xml.characters(sepaAmount(l.valor));
        m_xml.end();
        end();
        // Elements without data are written empty rather than left out, here and below, so each
        // transfer carries the same set of elements in the same order.
        empty({"ChqMtrtyDt"});
        start("IntrmyAgt1");
        start("FinInstnId");
        empty({"BIC", "Nm"});
        start("PstlAdr");
        empty({"AdrLine", "StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
        end();
        end();
        end();
        start("IntrmyAgt1Acct");
        start("Id");
        empty({"IBAN", "BBAN"});
        end();
        end();
        start("CdtrAgt");
        start("FinInstnId");
        text("BIC", l.bic);
        text("Nm", l.bankName);
        address(l.bankAddress);
        end();
        end();
        creditor(l);
        start("CdtrAcct");
        start("Id");
        // A Portuguese IBAN is PT50 followed by the 21 digits of the NIB, 25 characters in all.
        // The length was checked by checkLines; nothing here tests it again.
        text("IBAN", QStringLiteral("PT50") + l.conta);
        // Cuts the 21 digits into 8, 11 and 2: 123456789012345678901 gives "PT 12345678
        // 90123456789 01".
        text("BBAN", QStringLiteral("PT %1 %2 %3").arg(l.conta.left(8), l.conta.mid(8, 11), l.conta.mid(19, 2)));
        end();
        end();
        start("UltmtCdtr");
        empty({"Nm"});
        start("PstlAdr");
        empty({"StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
        end();
        end();
        start("RgltryRptg");
        start("RgltryDtls");
        empty({"Cd"});
        end();
        end();
        start("RmtInf");
        text("Ustrd", QStringLiteral("PAGAMENTO DE ORDENADOS/SUBSIDIOS"));
        end();
        end(); // CdtTrfTxInf
        // Tested once per transfer, after its last element is closed, which keeps memory bounded
        // however many employees are paid.
        if (m_xml.size() >= kBlock)
            flush();
    }

    // Closes the document and writes what is left. False when any block was not written.
    bool finish()
    {
        // These two calls close elements opened in paymentHead and groupHeader, so both must have
        // run and every element of the transfers must already be closed.
        end(); // PmtInf
        end(); // pain.001.001.02
        m_xml.endDocument();
        flush();
        // Write failures are only noted while the message is built and reported here, so the
        // caller has to test this result before using the digest or committing the file.
        return !m_xml.hasError() && m_written;
    }

    // The SHA-1 as 40 uppercase hexadecimal characters. It covers the whole message only after
    // finish(), which hands over the last block.
    QString digest() const { return QString::fromLatin1(m_sha1.result().toHex().toUpper()); }

private:
    void start(const char *name) { m_xml.start(name); }
    void end() { m_xml.end(); }
    void text(const char *name, const QString &value) { m_xml.element(name, value); }
    void empty(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            m_xml.empty(n);
    }
    void address(const SepaAddress &a)
    {
        start("PstlAdr");
        text("AdrTp", QStringLiteral("ADDR"));
        text("AdrLine", strReplace(a.nome));
        // Both address lines go into the one street element, with a space between them.
        text("StrtNm", strReplace(a.morada1 + QLatin1Char(' ') + a.morada2));
        empty({"BldgNb"});
        // The hyphen is dropped, so 1234-567 becomes 1234567. remove() changes the string it is
        // called on, hence the copy of the constant field.
        text("PstCd", QString(a.codPostal).remove(QLatin1Char('-')));
        text("TwnNm", strReplace(a.locality));
        empty({"CtrySubDvsn"});
        text("Ctry", QStringLiteral("PT"));
        end();
    }
    // The employee's name, address without its name line, and tax number.
    void creditor(const SepaLine &l)
    {
        start("Cdtr");
        text("Nm", strReplace(l.nome));
        start("PstlAdr");
        text("AdrTp", QStringLiteral("ADDR"));
        empty({"AdrLine"});
        text("StrtNm", strReplace(l.address.morada1 + QLatin1Char(' ') + l.address.morada2));
        empty({"BldgNb"});
        text("PstCd", QString(l.address.codPostal).remove(QLatin1Char('-')));
        text("TwnNm", strReplace(l.address.locality));
        empty({"CtrySubDvsn"});
        text("Ctry", QStringLiteral("PT"));
        end();
        start("Id");
        text("TaxIdNb", QStringLiteral("PT") + l.contrib);
        end();
        end(); // Cdtr
    }
    void flush()
    {
        // A short write counts as a failure, as does the -1 of an error. The same bytes must then
        // reach the digest before dropWritten() discards them, or digest and file would differ.
        if (m_xml.size() > 0 && m_file.write(m_xml.bytes()) != m_xml.size())
            m_written = false;
        m_sha1.addData(m_xml.bytes());
        m_xml.dropWritten();
    }

    XmlBytes m_xml;
    // Held by reference: the file must be open before the first flush and outlive the writer.
    QFileDevice &m_file;
    QCryptographicHash m_sha1{QCryptographicHash::Sha1};
    // Once false it stays false, so a later block that succeeds cannot hide a lost one.
    bool m_written = true;
};

// What stops the request before anything is read under the lock: the paying bank, the
// installation's identifier, the file's name. Sets the name and path on res.
bool checkRequest(Database &db, const SepaRequest &rq, SepaResult &res)
{
    const PayListRequest &lr = rq.list;
    res.error = checkSepaBank(db, lr.banco);
    if (!res.error.isEmpty())
        return false;
    if (rq.initiatorId.size() != 11) {
        sepaInitiatorId(&res.error);
        return false;
    }
    // Establishment 1 with value date 28 March 2024 gives PT02_PAYROLL_1_20240328.XML. The message
    // number is not part of the name, so the same establishment and day give the same name again.
    res.fileName =
        QStringLiteral("PT02_PAYROLL_%1_%2.XML").arg(lr.estabel).arg(rq.dataValor.toString(QStringLiteral("yyyyMMdd")));
    res.path = safeJoin(rq.folder, res.fileName);
    // An invalid date formats as empty text, so the name shown in the refusal then ends in
    // "_.XML".
    if (res.path.isEmpty() || !rq.dataValor.isValid()) {
        res.error = QStringLiteral("Nome de ficheiro inválido: ") + res.fileName;
        return false;
    }
    return true;
}

// The first line the message cannot carry; empty when every line can go.
QString checkLines(const std::vector<SepaLine> &lines)
{
    // One bad line refuses the whole message, and only the first is named; the user meets the next
    // one on the following run.
    for (const SepaLine &l : lines) {
        if (!l.found)
            return QStringLiteral("Funcionário Inexistente ") + QString::number(l.funcNro);
        if (!l.bankFound)
            return QStringLiteral("Funcionário não tem banco associado. ") + QString::number(l.funcNro);
        // creditTransfer cuts the account at fixed positions and puts PT50 before it, which works
        // only with 21 characters.
        if (l.conta.size() != 21)
            return QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : ") + QString::number(l.funcNro);
    }
    return QString();
}

} // namespace

QString interfacesFolder() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Interfaces\\")); }

QString sepaInitiatorId(QString *error)
{
    const QString id = setting(QStringLiteral("SepaIdentificacao"), QString()).trimmed();
    bool digits = id.size() == 11;
    // Compared with '0' to '9' directly, because QChar's own digit test also accepts the digits of
    // other scripts.
    for (QChar c : id)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        if (error)
            *error = QStringLiteral("A identificação da empresa para o SEPA (SepaIdentificacao em %1) não está "
                                    "definida ou não tem 11 dígitos")
                         .arg(settingsFile());
        return QString();
    }
    return id;
}

SepaResult writeSepaMessage(Database &db, const SepaRequest &rq, const Progress &progress)
{
    SepaResult res;
    const PayListRequest &lr = rq.list;
    if (!checkRequest(db, rq, res))
        return res;
    // Done before the transaction opens, so the lock is not held meanwhile; the folder remains
    // even if the run stops later.
    makeFolder(rq.folder, FileAccess::of(rootFolder()));

    // One transaction under the lock of TRANSFBNC: the number, the list, the digest row and
    // the booking stand or fall together, and no second clerk draws the same number.
    Transaction t(db);
    // Drawn before the rebuild, so a second clerk waits here and not halfway through. Any return
    // before t.commit() gives the number back and restores the previous list.
    res.number = drawSepaNumber(db, lr.banco);
    const PayListResult list = rebuildPayList(db, lr, progress);
    res.leftOut = list.leftOut;
    if (!list.ok()) {
        res.error = list.error;
        return res;
    }
    const std::vector<SepaLine> lines = readSepaLines(db, lr.year, lr.month, lr.estabel, list.written);
    if (lines.empty()) {
        res.emptyList = true;
        res.error = QStringLiteral("Não foram encontrados movimentos");
        return res;
    }
    res.error = checkLines(lines);
    if (!res.error.isEmpty())
        return res;
    const SepaAddress establishment = readSepaEstablishment(db, lr.estabel);
    const std::optional<SepaDebtorBank> bank = readSepaDebtorBank(db, lr.banco);
    if (!bank) {
        res.error = QStringLiteral("Banco Inexistente !!!");
        return res;
    }

    // Written beside its name and put there with the transaction's rows (never over a database
    // the program holds).
    std::optional<OutputFile> out;
    // The constructor can throw on a path it refuses. The optional lets it run inside the try
    // while the file lives on until the commit below.
    try {
        out.emplace(res.path);
    } catch (const Error &e) {
        res.error = e.message();
        return res;
    }
    if (!out->open(QIODevice::WriteOnly)) {
        res.error = QStringLiteral("Não foi possível criar o ficheiro %1: %2").arg(res.path, fileErrorText(*out));
        return res;
    }
    // The one number serves as both the message's and the payment's identifier, as each message
    // holds a single payment block.
    const QString number = QString::number(res.number);
    {
        MessageWriter x(*out);
        x.groupHeader(number, rq.created, lines.size(), establishment, rq.initiatorId);
        x.paymentHead(number, rq.dataValor.toString(QStringLiteral("yyyy-MM-dd")), establishment, *bank);
        for (const SepaLine &l : lines)
            x.creditTransfer(endToEndId(lr.year, lr.month, lr.estabel, l.funcNro), l);
        // Both tests are needed: the file buffers its writes, so a full disk may show only when
        // flush() pushes the last bytes out.
        if (!x.finish() || !out->flush()) {
            res.error = QStringLiteral("Erro ao escrever o ficheiro %1: %2").arg(res.path, fileErrorText(*out));
            return res;
        }
        res.digest = x.digest();
    }
    res.transactions = static_cast<int>(lines.size());
    // The digest exists only once the message is complete, so this row and the booking come after
    // the writing, still in the open transaction.
    insertTransferHash(db, res.fileName, lr.dataProc, res.digest);
    bookSepaMessage(db, lr.banco, lr.dataProc, rq.util);
    // The file takes its final name before the rows are committed: if that fails, the return
    // undoes the number, the list, the digest row and the booking together.
    if (!out->commit()) {
        res.error = QStringLiteral("Não foi possível gravar o ficheiro %1").arg(res.path);
        return res;
    }
    t.commit();
    return res;
}

} // namespace zz::payments
