/*
 * Judges what a Bematech fiscal printer answered and turns it into status texts, panel lines and
 * message boxes. VerificaRetornoBematech takes a return code, retries while the printer is silent,
 * then reads the two status values and breaks them into bits. MostraErroImpressoraFiscal works
 * from the code in RetornoBematech and looks up its text. Results also stay in shared fields: a
 * new check first clears FimPapelECF and CupomAbertoECF. The last two methods pad text to a width.
 */
#include "fiscal/logic/AnaliseBematech.h"

#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"

#include <QByteArray>

namespace Ecf {

int AnaliseBematech::leNumeroCupom(BematechApi &api, QString &numero)
{
    // The call writes into this buffer, which holds six characters and a closing zero. If it fails
    // without writing, `numero` is six spaces.
    QByteArray buffer(7, ' ');
    buffer[6] = '\0';
    const int r = api.Bematech_FI_NumeroCupom(buffer.data());
    numero = QString::fromLatin1(buffer.constData(), 6);
    return r;
}

bool AnaliseBematech::VerificaRetornoBematech(int codigo)
{
    FimPapelECF.clear();
    CupomAbertoECF.clear();
    bool falha = false;
    bool semPapel = false;
    bool resultado = false;

    // Asked again for as long as the printer does not answer and the
    // cashier says to go on; No (or the program being ended) is the way out.
    while (codigo <= 0) {
        StatusECF = QStringLiteral("ERRO");
        if (EncerramentoPorSinal::pedido()
            || !Dialogs::ask(QStringLiteral("[Vendral - Erro de Comunicação!!!] Deseja proseguir (S/N) ?"),
                             QStringLiteral("[VENDRAL] Erro de Comunicação Impressora Fiscal !!! "))) {
            // The cashier gave up: the printer did not do what was asked,
            // so the caller stops.
            StatusECF = QStringLiteral("ERRO");
            return false;
        }
        // The retry reads the coupon number rather than sending the caller's command again; its
        // return code decides whether the loop goes round.
        codigo = leNumeroCupom(m_api, NumeroCupomECF);
        StatusECF = QStringLiteral("ERRO");
    }
    // The code is positive by now; 1 goes on to the status values, and another value ends in false
    // without a message.
    if (codigo != 1)
        return false;

    m_api.Bematech_FI_RetornoImpressora(BematechACK, BematechST1, BematechST2);
    if (BematechACK == 21) {
        Dialogs::error(QStringLiteral("A Impressora retornou NAK !\rErro de Protocolo de Comunicação !"),
                       QStringLiteral("Atenção"));
        return false;
    }
    if (BematechST1 == 0 && BematechST2 == 0)
        return true;

    auto painel = [&](const char *texto) {
        if (m_painel)
            m_painel(QString::fromUtf8(texto));
    };
    // Copies are taken apart, so the members keep the full values. With ST1 = 66, 64 is taken off
    // for low paper, 32 down to 4 are passed over, and the 2 left means an open coupon.
    int st1 = BematechST1, st2 = BematechST2;
    for (int bit = 128; bit >= 1; bit /= 2) {
        if (st1 < bit)
            continue;
        st1 -= bit;
        // Low paper is just a warning: ST1 = 64 with ST2 = 0 returns true, while 66 returns false
        // because of its bit 2.
        if (bit != 64)
            falha = true;
        switch (bit) {
        case 128:
            painel("Fim de Papel");
            FimPapelECF = QStringLiteral("Fim Papel");
            semPapel = true;
            break;
        case 64:
            painel("Pouco Papel");
            resultado = true;
            break;
        case 32: painel("Erro no Relógio"); break;
        case 16: painel("Impressora em Erro"); break;
        case 4: painel("Comando Inexistente"); break;
        case 2:
            painel("Cupom Fiscal Aberto");
            CupomAbertoECF = QStringLiteral("Cupom Aberto");
            break;
        case 1: painel("Número de Parâmetros Inválidos"); break;
        default: break;
        }
    }
    for (int bit = 128; bit >= 1; bit /= 2) {
        if (st2 < bit)
            continue;
        st2 -= bit;
        // In ST2 each bit set counts as a failure, though just the lowest has a text for the
        // panel.
        falha = true;
        if (bit == 1)
            painel("Comando não executado");
    }
    if (semPapel) {
        FimPapelECF = QStringLiteral("Fim Papel");
        StatusECF = QStringLiteral("Fim de Papel");
        Dialogs::show(QStringLiteral("Verifica Retorno Funcao Impressora: Sem Papel na Impressora Bematech !"));
        const int novo = leNumeroCupom(m_api, NumeroCupomECF);
        semPapel = false;
        falha = false;
        StatusECF = QStringLiteral("Fim de Papel");
        VerificaRetornoBematech(novo);
    }
    StatusECF.clear();
    if (!CupomAbertoECF.isEmpty())
        StatusECF = QStringLiteral("Cupom Aberto");
    return falha ? false : resultado;
}

void AnaliseBematech::MostraErroImpressoraFiscal()
{
    // A positive code gives an empty text, and MensagemErroECF then keeps its earlier message.
    const QString generica = mostraErro(RetornoBematech);
    if (!generica.isEmpty())
        MensagemErroECF = generica;
}

QString AnaliseBematech::mostraErro(int codigo)
{
    struct Mensagem {
        int codigo;
        const char *texto;
        bool erro; // "Erro" with the error icon, else "Atenção"
    };
    static const Mensagem tabela[] = {
        {0, "Erro de Comunicação !", true},
        {-1, "Erro de Execução na Função. Verifique!", true},
        {-2, "Parâmetro Inválido !", true},
        {-3, "Alíquota não programada !", false},
        {-4, "Arquivo BemaFI32.INI não encontrado. Verifique!", false},
        {-5, "Erro ao Abrir a Porta de Comunicação", true},
        {-6, "Impressora Desligada ou Desconectada", false},
        {-7, "Banco Não Cadastrado no Arquivo BemaFI32.ini", false},
        {-8, "Erro ao Criar ou Gravar no Arquivo Retorno.txt ou Status.txt", true},
        {-18, "Não foi possível abrir arquivo INTPOS.001 !", false},
        {-19, "Parâmetro diferentes !", false},
        {-20, "Transação cancelada pelo Operador !", false},
        {-21, "A Transação não foi aprovada !", false},
        {-22, "Não foi possível terminal a Impressão !", false},
        {-23, "Não foi possível terminal a Operação !", false},
        {-24, "Forma de pagamento não programada.", false},
        {-25, "Totalizador não fiscal não programado.", false},
        {-26, "Transação já Efetuada !", false},
        {-28, "Não há Informações para serem Impressas !", false},
    };
    // A listed code shows its own box and then the general one below, so -6 gives two. A code not
    // in the table, such as -27, gives just the general one.
    for (const Mensagem &m : tabela) {
        if (m.codigo != codigo)
            continue;
        if (m.erro)
            Dialogs::error(QString::fromUtf8(m.texto), QStringLiteral("Erro"));
        else
            Dialogs::show(QString::fromUtf8(m.texto), QStringLiteral("Atenção"));
    }
    if (codigo > 0)
        return QString();
    const QString generica = QStringLiteral("Impressora Fiscal em Erro, Verifique se a mesma está conectada !!!");
    Dialogs::show(generica);
    return generica;
}

// Gives digits without a decimal mark. With width 10 and 2 decimals, "12.5" becomes "0000001250"
// and "7" becomes "0000000700". Extra decimals are cut, not rounded. The first point, or else the
// first comma, is taken as the decimal mark, so the text must have no thousands separators. A
// whole part too long for its share is kept, making the result wider than `largura`.
QString AnaliseBematech::FormataNumeroZeros(const QString &texto, int largura, int decimais)
{
    qsizetype p = texto.indexOf(QLatin1Char('.'));
    if (p < 0)
        p = texto.indexOf(QLatin1Char(','));
    const int inteiros = largura - decimais;
    if (p < 0)
        return texto.rightJustified(inteiros, QLatin1Char('0')) + QString(decimais, QLatin1Char('0'));
    return texto.left(p).rightJustified(inteiros, QLatin1Char('0')) +
           texto.mid(p + 1).left(decimais).leftJustified(decimais, QLatin1Char('0'));
}

// An empty text stays empty instead of becoming a run of spaces, and one longer than `largura` is
// not cut.
QString AnaliseBematech::CompletaEspacos(const QString &texto, int largura)
{
    return texto.isEmpty() ? QString() : texto.leftJustified(largura, QLatin1Char(' '));
}

} // namespace Ecf
