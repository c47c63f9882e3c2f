/*
 * Holds both ends of a serial conversation: an emulated port that carries out text commands, and a
 * client that sends them. A command is an asterisk, a two-digit code and fields set off by bars;
 * executa maps it to a call of the emulator and gives a return code. A reply, where there is one,
 * waits in m_resposta until it is read or the next command clears it. The port must be opened
 * before writing or reading, and the client must fill ComandoSweda before it sends.
 */
#include "fiscal/logic/SwedaSerialApi.h"

#include "core/Dialogs.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/Retornos.h"

#include <cstring>

namespace Ecf {

// Only a busy, silent or NAK-answering printer has a code of its own; other refusals share -2 with
// malformed commands.
int SwedaEmulada::resultado(Falha f)
{
    switch (f) {
    case Falha::Nenhuma: return 0;
    case Falha::Ocupada: return -3;
    case Falha::SemComunicacao: return -1;
    case Falha::Nak: return -4;
    default: return -2;
    }
}

int SwedaEmulada::ECFOpenSerial(int porta, int velocidade, int, int, int, const char *tipo)
{
    ECF_FORCADO();
    if (porta < 1 || velocidade <= 0 || textoDe(tipo) != QLatin1String("serial"))
        return -2;
    if (!m_ecf.aberto())
        return -1;
    m_portaAberta = true;
    return 0;
}

int SwedaEmulada::ECFCloseSerial()
{
    ECF_FORCADO();
    m_portaAberta = false;
    return 0;
}

int SwedaEmulada::ECFWriteSerial(const char *comando, int tamanho, const char *tipo)
{
    ECF_FORCADO();
    if (!m_portaAberta)
        return -1;
    if (!comando || tamanho <= 0 || textoDe(tipo) != QLatin1String("serial"))
        return -2;
    // The length given by the caller bounds the command, so it needs no NUL.
    return executa(QString::fromLatin1(comando, tamanho));
}

int SwedaEmulada::ECFReadSerial(char *resposta, int tamanho, const char *tipo)
{
    ECF_FORCADO();
    if (!m_portaAberta)
        return -1;
    // Having no reply waiting is also answered with -2, which is what a second read of the same
    // reply gets.
    if (!resposta || tamanho <= 0 || textoDe(tipo) != QLatin1String("serial") || m_resposta.isEmpty())
        return -2;
    // One byte is kept for the NUL. A reply of 000123 in a buffer of 16 copies 6 bytes; a longer
    // reply is cut and its remainder is dropped by the clear below.
    const int n = std::min<int>(int(m_resposta.size()), tamanho - 1);
    std::memcpy(resposta, m_resposta.constData(), size_t(n));
    resposta[n] = '\0';
    m_resposta.clear();
    return 0;
}

int SwedaEmulada::executa(const QString &linha)
{
    // Cleared before any check, so a refused command cannot leave an earlier reply to be read as
    // its own.
    m_resposta.clear();
    if (!linha.startsWith(QLatin1Char('*')) || linha.size() < 3)
        return -2;
    const QString codigo = linha.mid(1, 2);
    // For *27|COO the rest is |COO, which splits into an empty piece and COO, and mid(1) drops the
    // empty one. *01 gives no fields, while *01| gives one empty field and so fails the test for
    // an empty list.
    const QStringList campos = linha.mid(3).split(QLatin1Char('|')).mid(1);
    // An index past the end gives an empty text, which lets code 34 look at its first field
    // without checking the count.
    auto campo = [&](int i) { return i < campos.size() ? campos[i] : QString(); };
    auto valor = [](const QString &t) { return EmuladorEcf::valor(t); };
    if (codigo == QLatin1String("01") && campos.isEmpty())
        return resultado(m_ecf.abreCupom(QString()));
    if (codigo == QLatin1String("02") && campos.size() == 6) {
        // An item without a rate has no totalizer to go to: refused.
        if (campo(4).trimmed().isEmpty())
            return resultado(Falha::AliquotaNaoProgramada);
        // The command carries the fields in a different order from the one vendeItem takes, so the
        // indexes must be kept as they are.
        return resultado(m_ecf.vendeItem(campo(1), campo(5), campo(4), campo(0), campo(2), campo(3)));
    }
    if (codigo == QLatin1String("03") && campos.size() == 2) {
        // A discount ("D") or an increase ("A") on the subtotal, before the
        // payments.
        const QString tipo = campo(0).trimmed().toUpper();
        const auto v = valor(campo(1));
        // The letter alone sets the direction, so a negative amount is refused.
        if ((tipo != QLatin1String("D") && tipo != QLatin1String("A")) || !v || v->negativo())
            return resultado(Falha::ParametroInvalido);
        return resultado(m_ecf.totaliza(tipo == QLatin1String("D"), *v));
    }
    if (codigo == QLatin1String("05") && campos.size() == 1) {
        bool ok = false;
        const int n = campo(0).trimmed().toInt(&ok);
        return resultado(ok ? m_ecf.cancelaItem(n) : Falha::ParametroInvalido);
    }
    if (codigo == QLatin1String("34") && campo(0) == QLatin1String("L1")) {
        // The subtotal before the payments: the sale ends with no discount.
        const auto &e = m_ecf.estado();
        // Once the coupon has left the selling stage, repeating the command succeeds without
        // totalling again. In the other cases, including no open coupon, totaliza decides the
        // outcome.
        if (e.cupom && e.aberto == Estado::Documento::Cupom && e.cupom->estagio != Cupom::Estagio::Vendendo)
            return resultado(Falha::Nenhuma);
        return resultado(m_ecf.totaliza(true, Dinheiro()));
    }
    if (codigo == QLatin1String("06") && campos.size() == 2) {
        const auto v = valor(campo(1));
        return resultado(v ? m_ecf.efetuaPagamento(campo(0), *v) : Falha::ParametroInvalido);
    }
    if (codigo == QLatin1String("07")) {
        // The footer: printer attributes (0x16 and the byte after it) dropped.
        QString rodape = linha.mid(4);
        QString limpo;
        for (int i = 0; i < rodape.size(); ++i) {
            if (rodape[i].unicode() == 0x16) {
                // Steps over the byte after 0x16 and the loop steps over 0x16 itself; a 0x16 at
                // the very end just ends the loop.
                ++i;
                continue;
            }
            limpo += rodape[i];
        }
        limpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return resultado(m_ecf.terminaFechamento(limpo));
    }
    if (codigo == QLatin1String("08") && campos.isEmpty())
        return resultado(m_ecf.cancelaCupom());
    if (codigo == QLatin1String("15") && campos.isEmpty())
        return resultado(m_ecf.leituraX());
    if (codigo == QLatin1String("16") && campos.size() == 2) {
        // The date is only checked for being valid; reducaoZ is called without it.
        if (!dataDe(campo(0)).isValid())
            return resultado(Falha::ParametroInvalido);
        return resultado(m_ecf.reducaoZ());
    }
    if (codigo == QLatin1String("27") && campos.size() == 1) {
        const Estado &e = m_ecf.estado();
        int numero = 0, largura = 6;
        if (campo(0) == QLatin1String("COO"))
            numero = e.coo;
        else if (campo(0) == QLatin1String("CCF"))
            numero = e.ccf;
        else if (campo(0) == QLatin1String("ECF"))
            numero = e.id.numeroCaixa.toInt(), largura = 4;
        else
            return resultado(Falha::ParametroInvalido);
        // An unknown counter name has been refused by now, without asking the printer. The reply
        // is set only if the printer answers: COO 123 gives 000123 and ECF 1 gives 0001.
        const Falha f = m_ecf.consulta();
        if (f == Falha::Nenhuma)
            m_resposta = QByteArray::number(numero).rightJustified(largura, '0');
        return resultado(f);
    }
    if (codigo == QLatin1String("18") && campos.size() == 2)
        return resultado(m_ecf.leituraMemoriaFiscal(dataDe(campo(0)), dataDe(campo(1)), 0, 0, true, false, nullptr));
    // Reached by an unknown code and also by a known one with the wrong number of fields.
    return -2;
}

void AcessoSweda::copiaComando(const QString &linha)
{
    copiaComando(TextoWindows1252(linha));
}

void AcessoSweda::copiaComando(const QByteArray &bytes)
{
    // At most 512 bytes are kept and the rest is cut; with the NUL, ComandoSweda must hold 513.
    const int n = std::min<int>(int(bytes.size()), 512);
    std::memcpy(ComandoSweda, bytes.constData(), size_t(n));
    ComandoSweda[n] = '\0';
}

void AcessoSweda::SwedaEnviaComando()
{
    // Starting at the busy code makes the loop send at least once. It then sends the same command
    // again, with a notice between tries, for as long as the answer is -3.
    RetornoSweda = -3;
    while (RetornoSweda == -3) {
        // The length is counted up to the first NUL, so a zero byte inside the command would end
        // it there.
        RetornoSweda = m_api.ECFWriteSerial(ComandoSweda, int(std::strlen(ComandoSweda)), "serial");
        if (RetornoSweda == -3)
            Dialogs::show(QStringLiteral("Aguarde ..."));
    }
    if (RetornoSweda != 0)
        Dialogs::show(QStringLiteral("Erro no envio do comando"));
}

QString AcessoSweda::SwedaNumeroCupom()
{
    return SwedaLeContador(QStringLiteral("COO"));
}

QString AcessoSweda::SwedaLeContador(const QString &contador)
{
    // The reply exists only after a successful write and is used up by one read, so the three
    // calls must keep this order. A failure in either step gives an empty text, not a zero.
    copiaComando(QStringLiteral("*27|") + contador);
    SwedaEnviaComando();
    if (RetornoSweda != 0)
        return {};
    char resposta[16] = {};
    if (m_api.ECFReadSerial(resposta, int(sizeof resposta), "serial") != 0)
        return {};
    return QString::fromLatin1(resposta).trimmed();
}

} // namespace Ecf
