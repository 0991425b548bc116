/*
 * Gives the program one libcurl set-up and turns libcurl result codes into Portuguese messages. A
 * failed transfer's code goes through transferErrorText, which logs libcurl's own detail when
 * there is any and returns the sentence textOf picks from the code alone. The two outputs stay
 * apart: the returned text carries none of the detail, and nothing is logged when the detail is
 * null or empty. The only state kept here is the flag that guards the set-up; translating a code
 * neither needs nor triggers it.
 */
#include "platform/CurlInit.h"

#include "platform/PlatformLog.h"

#include <curl/curl.h>

#include <mutex>

namespace zz {

void initCurl()
{
    // Callers that arrive while the first is still inside curl_global_init wait for it to finish,
    // so none goes on to a transfer with the library half prepared; later calls pass straight
    // through.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {
// Codes that tell the user the same thing share one case. The sentences start in lower case and
// have no full stop, so they fit inside a longer message; a new one must keep that form.
QString textOf(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("o protocolo do endereço não é aceite");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("o endereço está mal formado");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("o nome do proxy não foi encontrado");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("o nome do servidor não foi encontrado");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("não foi possível ligar ao servidor");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return QStringLiteral("o servidor deu uma resposta inesperada");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("o servidor recusou o acesso à pasta ou ao ficheiro");
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_SET_TYPE:
        return QStringLiteral("não foi possível abrir a ligação de dados com o servidor");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("a transferência ficou incompleta");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("o servidor recusou um comando");
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("o servidor respondeu com um erro");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("não foi possível gravar o que chegou");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("o servidor recusou o ficheiro enviado");
    case CURLE_READ_ERROR:
        return QStringLiteral("não foi possível ler o ficheiro a enviar");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("sem memória");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("o servidor não respondeu a tempo");
    case CURLE_RANGE_ERROR:
    case CURLE_BAD_DOWNLOAD_RESUME:
        return QStringLiteral("o servidor não retomou a transferência");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("a transferência foi interrompida");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("o servidor redirecionou o pedido demasiadas vezes");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("o servidor fechou a ligação sem responder");
    case CURLE_SEND_ERROR:
        return QStringLiteral("a rede falhou ao enviar");
    case CURLE_RECV_ERROR:
        return QStringLiteral("a rede falhou ao receber");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a ligação cifrada (TLS) com o servidor falhou");
    // CURLE_SSL_CACERT is another name for this same value in current libcurl headers, so a case
    // of its own would be a duplicate and not compile.
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("o certificado do servidor não é de confiança ou não corresponde ao seu nome");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("o ficheiro do certificado de autoridade não pode ser lido");
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return QStringLiteral("a ligação cifrada (TLS) não pôde ser preparada");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não aceita a ligação cifrada (TLS) exigida");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("o ficheiro é maior do que o permitido");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("o servidor recusou o utilizador ou a senha");
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("o disco do servidor está cheio");
    case CURLE_REMOTE_FILE_EXISTS:
        return QStringLiteral("o ficheiro já existe no servidor");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("o ficheiro ou a pasta não existe no servidor");
    case CURLE_SSH:
        return QStringLiteral("a ligação SSH com o servidor falhou");
    case CURLE_AGAIN:
        return QStringLiteral("o servidor não está pronto; tente de novo");
    case CURLE_UNKNOWN_OPTION:
    case CURLE_NOT_BUILT_IN:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return QStringLiteral("a biblioteca de transferências desta máquina não aceita a configuração");
    // Codes without a case above keep their number in the text: CURLE_FAILED_INIT, which is 2,
    // gives "a transferência falhou (erro 2 da biblioteca de transferências)". CURLE_OK has no
    // case either and would read as a failure with "erro 0", so only failures belong here.
    default:
        return QStringLiteral("a transferência falhou (erro %1 da biblioteca de transferências)").arg(int(code));
    }
}
} // namespace

QString transferErrorText(int code, const char *detail)
{
    const auto c = static_cast<CURLcode>(code);
    // The code is filled in first and the detail last, so a "%1" inside libcurl's text is not
    // taken for a placeholder.
    if (detail && *detail)
        qCWarning(zzPlatform).noquote()
            << QStringLiteral("libcurl %1: %2").arg(code).arg(QString::fromLocal8Bit(detail));
    return textOf(c);
}

} // namespace zz
