/*
 * Converts between the callers' C buffers and the emulator's values, and turns outcomes into
 * status bytes, codes and flags. The facade methods parse their text arguments first, run a
 * printer command only when these are valid, and pass the outcome through resultado, which stores
 * it in m_ultima. status later derives its bytes from that stored outcome together with the
 * printer's present condition, so it must follow the call it describes.
 */
#include "fiscal/logic/Retornos.h"
#include "fiscal/logic/MfdEcf.h"

#include "core/ZelkLib.h"

#include <cstring>

namespace Ecf {

QString textoDe(const char *p)
{
    return p ? QString::fromLatin1(p) : QString();
}

void copiaBuffer(char *destino, const QString &texto, int largura, char enchimento)
{
    if (!destino || largura < 0)
        return;
    // The text is converted before it is cut, so largura counts bytes of the converted form. The
    // loop then fills it up to the exact length that memcpy reads.
    QByteArray b = TextoWindows1252(texto).left(largura);
    while (b.size() < largura)
        b.append(enchimento);
    std::memcpy(destino, b.constData(), size_t(largura));
    destino[largura] = '\0';
}

void copiaNumero(char *destino, qint64 numero, int largura)
{
    // Taking the right end keeps the low digits of a number that is too wide: 123456 in 4 becomes
    // 3456, where copiaBuffer alone would keep 1234.
    copiaBuffer(destino, zeros(numero, largura).right(largura), largura);
}

// The tests run from the strongest condition down. No answer or a NAK returns at once with the
// status bytes still zero; otherwise the paper and error bits are read from the printer now and
// the outcome adds its own bits. An open document with little paper gives st1 = 64 + 2 = 66 and
// st2 = 1.
BytesStatus bytesStatus(const EmuladorEcf &ecf, Falha f)
{
    BytesStatus b;
    if (f == Falha::SemComunicacao || f == Falha::Ocupada) {
        b.ack = 0;
        return b;
    }
    if (f == Falha::Nak || ecf.nak()) {
        b.ack = 21;
        return b;
    }
    if (ecf.semPapel())
        b.st1 |= 128;
    if (ecf.poucoPapel())
        b.st1 |= 64;
    if (ecf.emErro())
        b.st1 |= 16;
    switch (f) {
    case Falha::Nenhuma:
        break;
    case Falha::SemPapel:
    case Falha::ErroImpressora:
    case Falha::ForaDeSequencia:
    case Falha::DiaEncerrado:
        b.st2 |= 1;
        break;
    case Falha::ZPendente:
        b.st2 |= 1;
        b.st3 = 66;
        break;
    case Falha::DocumentoAberto:
        b.st1 |= 2;
        b.st2 |= 1;
        break;
    case Falha::ParametroInvalido:
        b.st2 |= 128 | 1;
        break;
    case Falha::AliquotaNaoProgramada:
        b.st2 |= 16 | 1;
        break;
    case Falha::FormaNaoProgramada:
        b.st2 |= 1;
        break;
    case Falha::CancelamentoNaoPermitido:
        b.st2 |= 4 | 1;
        break;
    default:
        break;
    }
    // A pending reduction is reported after a successful call too, not just when it caused a
    // refusal.
    if (f == Falha::Nenhuma && ecf.zPendente())
        b.st3 = 66;
    return b;
}

int codigoFramework(Falha f, int outra)
{
    switch (f) {
    case Falha::Nenhuma: return 1;
    case Falha::SemComunicacao:
    case Falha::Ocupada: return 0;
    case Falha::ParametroInvalido: return -2;
    case Falha::AliquotaNaoProgramada: return -3;
    default: return outra;
    }
}

QString zeros(qint64 numero, int largura)
{
    return QStringLiteral("%1").arg(numero, largura, 10, QLatin1Char('0'));
}

QString bloco(int tamanho, const QVector<QPair<int, QString>> &campos)
{
    QString b(tamanho, QLatin1Char('0'));
    // Each field replaces as many characters as it has, so the later positions do not move: size 6
    // with 12 at position 3 gives 001200. The final cut removes what a field wrote past the end.
    for (const auto &c : campos)
        b.replace(c.first - 1, c.second.size(), c.second);
    return b.left(tamanho);
}

QDate dataDe(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char('-'));
    // The century goes in before the length check: 05/03/24 becomes 050324, then 05032024. A date
    // that does not exist, such as 31/02, fails in fromString and comes back invalid.
    if (t.size() == 6)
        t.insert(4, QStringLiteral("20"));
    if (t.size() != 8)
        return QDate();
    return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
}

int indicadores(EmuladorEcf &ecf)
{
    int v = 0;
    if (ecf.estado().aberto != Estado::Documento::Nenhum)
        v |= Indicador::DocumentoAberto;
    if (ecf.emErro())
        v |= Indicador::Erro;
    if (ecf.diaEncerrado())
        v |= Indicador::DiaEncerrado;
    if (ecf.poucoPapel())
        v |= Indicador::PoucoPapel;
    if (ecf.zPendente())
        v |= Indicador::ZPendente;
    if (ecf.semPapel())
        v |= Indicador::SemPapel;
    return v;
}

// ---------------------------------------------------------------- the façade

void FachadaEmulada::status(int &ack, int &st1, int &st2, int *st3) const
{
    const BytesStatus b = bytesStatus(m_ecf, m_ultima);
    ack = b.ack;
    st1 = b.st1;
    st2 = b.st2;
    if (st3)
        *st3 = b.st3;
}

// The command runs only when the text parses, and either way the outcome is stored for status.
int FachadaEmulada::comValor(const char *valor, const std::function<Falha(const Dinheiro &)> &comando)
{
    const auto v = EmuladorEcf::valor(textoDe(valor));
    return resultado(v ? comando(*v) : Falha::ParametroInvalido);
}

int FachadaEmulada::cancelaItem(const char *numeroItem)
{
    bool ok = false;
    const int n = textoDe(numeroItem).trimmed().toInt(&ok);
    return resultado(ok ? m_ecf.cancelaItem(n) : Falha::ParametroInvalido);
}

int FachadaEmulada::subTotal(char *subtotal)
{
    const int r = consulta();
    // Each vendor defines its own codes, so the stored outcome is tested besides the code. On this
    // path and the next the caller's buffer is left untouched.
    if (r != 1 || m_ultima != Falha::Nenhuma)
        return r;
    const Estado &e = m_ecf.estado();
    if (e.aberto != Estado::Documento::Cupom || !e.cupom)
        return resultado(Falha::ForaDeSequencia);
    // The buffer needs 15 bytes, 14 digits and the NUL.
    copiaNumero(subtotal, e.cupom->total().centavos(), 14);
    return r;
}

int FachadaEmulada::descontoSubtotal(const char *acrescimoDesconto, const char *tipo, const char *valor,
                                     std::optional<Falha> porcentoSemValor)
{
    const QString ad = textoDe(acrescimoDesconto).trimmed().toUpper();
    const QString t = textoDe(tipo).trimmed();
    const auto v = EmuladorEcf::valor(textoDe(valor));
    // porcentoSemValor also acts as the switch: when it is empty, a percentage is refused as an
    // invalid parameter.
    const bool porcento = porcentoSemValor && t == QLatin1String("%");
    if ((ad != QLatin1String("D") && ad != QLatin1String("A")) || !v || (t != QLatin1String("$") && !porcento))
        return resultado(Falha::ParametroInvalido);
    Dinheiro quanto = *v;
    if (porcento) {
        const auto &e = m_ecf.estado();
        if (!e.cupom)
            return resultado(Falha::ForaDeSequencia);
        // Here the parsed value is a percentage, not money; it is turned into an amount because
        // totaliza takes only amounts.
        const auto p = e.cupom->subtotal().porcento(v->reais(), Dinheiro::Arredonda::MeioParaLonge);
        if (!p)
            return resultado(*porcentoSemValor);
        quanto = *p;
    }
    return resultado(m_ecf.totaliza(ad == QLatin1String("D"), quanto));
}

void FachadaEmulada::dataHora(char *data, char *hora, int largura) const
{
    // One reading serves both texts, so date and time cannot fall on different sides of midnight.
    const QDateTime a = m_ecf.agora();
    copiaBuffer(data, a.toString(QStringLiteral("ddMMyy")), largura);
    copiaBuffer(hora, a.toString(QStringLiteral("hhmmss")), largura);
}

bool FachadaEmulada::periodo(const char *inicial, const char *final, QDate &de, QDate &ate)
{
    // Both outputs are written even when the result is false, so callers must check it before
    // using them. Equal dates are accepted.
    de = dataDe(textoDe(inicial));
    ate = dataDe(textoDe(final));
    return de.isValid() && ate.isValid() && de <= ate;
}

bool FachadaEmulada::numeros(const char *inicial, const char *final, int &de, int &ate)
{
    bool a = false, b = false;
    de = textoDe(inicial).trimmed().toInt(&a);
    ate = textoDe(final).trimmed().toInt(&b);
    return a && b;
}

bool FachadaEmulada::intervalo(bool porCoo, const char *inicial, const char *final, IntervaloMfd &i)
{
    i.porCoo = porCoo;
    if (!porCoo)
        return periodo(inicial, final, i.de, i.ate);
    // Only the chosen pair of limits is filled in. The lower limit of 1 and the order together
    // keep cooAte at 1 or more.
    return numeros(inicial, final, i.cooDe, i.cooAte) && i.cooDe >= 1 && i.cooDe <= i.cooAte;
}

} // namespace Ecf
