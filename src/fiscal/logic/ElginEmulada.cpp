/*
 * Emulates the Elgin library on top of the printer emulator m_ecf, and wraps any ElginApi in the
 * till's calls. In ElginEmulada a command first passes the port test, has its texts converted and
 * checked, runs on m_ecf and gets its Falha turned into the library's integer by resultado. Two
 * flags carry state between calls: m_portaAberta, set by opening the port, and m_relatorioPedido,
 * a report asked for but not yet begun. AcessoElgin works from the other side: Arg lends its
 * strings to the library as bytes, Saida receives the out texts, and ElginAnalisaRetorno asks for
 * the error after a result other than 1.
 */
#include "fiscal/logic/ElginApi.h"

#include "core/Config.h"
#include "core/Dialogs.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/Retornos.h"

#include <QDir>
#include <functional>

namespace Ecf {

int ElginEmulada::codigo(Falha f) const
{
    return codigoFramework(f, -1);
}

int ElginEmulada::consulta()
{
    // A closed port is answered here, before the emulator is asked for its own state.
    if (!m_portaAberta)
        return resultado(Falha::SemComunicacao);
    return resultado(m_ecf.consulta());
}

// Every command needs the port open first.
#define ECF_PORTA()     \
    ECF_FORCADO();      \
    if (!m_portaAberta) \
        return resultado(Falha::SemComunicacao);

int ElginEmulada::Elgin_AbrePortaSerial()
{
    ECF_FORCADO();
    // The emulator itself has to be open. If it is not, m_portaAberta keeps its value, so a failed
    // opening does not let commands through.
    if (!m_ecf.aberto())
        return resultado(Falha::SemComunicacao);
    m_portaAberta = true;
    return resultado(Falha::Nenhuma);
}

int ElginEmulada::Elgin_FechaPortaSerial()
{
    ECF_FORCADO();
    // Only this flag changes and m_ecf is left alone, so closing a port that is already closed
    // also succeeds.
    m_portaAberta = false;
    return resultado(Falha::Nenhuma);
}

// Works without the port open, unlike the commands, so the "no communication" of a closed port can
// itself be explained. Number and text both come from m_ultima and therefore describe the same
// failure.
int ElginEmulada::Elgin_RetornoImpressora(int &erro, char *texto)
{
    ECF_FORCADO();
    erro = numeroFalha(m_ultima);
    // For a printer error the emulator's own memory message is preferred when it has one; any
    // other failure, or an empty message, takes the standard text.
    QString t = m_ultima == Falha::ErroImpressora && !m_ecf.erroMemoria().isEmpty() ? m_ecf.erroMemoria()
                                                                                     : textoFalha(m_ultima);
    // The test guards t[0], which is out of range on an empty string.
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    copiaBuffer(texto, t, 100);
    return 1;
}

int ElginEmulada::Elgin_LeIndicadores(int &valor)
{
    // Without the port open the check answers no communication.
    ECF_CONSULTA(valor = indicadores(m_ecf));
}

int ElginEmulada::Elgin_DataHoraImpressora(char *data, char *hora)
{
    // 10 is the width of both buffers, the same that ElginDataHoraImpressora reserves for each.
    ECF_CONSULTA(dataHora(data, hora, 10));
}

int ElginEmulada::Elgin_DataHoraUltimoDocumentoMFD(char *dataHora)
{
    ECF_PRONTA();
    // Without a valid time of a last document the call fails before touching the buffer, so the
    // wrapper gives back its 12 blanks.
    const QDateTime d = m_ecf.estado().momentoUltimoDocumento;
    if (!d.isValid())
        return resultado(Falha::ForaDeSequencia);
    // Day, month, year, hour, minute and second at two digits each: 6 x 2 = 12 characters, exactly
    // the width passed. The hour runs from 00 to 23, as the format has no AM/PM mark.
    copiaBuffer(dataHora, d.toString(QStringLiteral("ddMMyyhhmmss")), 12);
    return 1;
}

int ElginEmulada::Elgin_NumeroCupom(char *cupom)
{
    ECF_CONSULTA(copiaNumero(cupom, m_ecf.estado().coo, 6));
}

int ElginEmulada::Elgin_ContadorCupomFiscalMFD(char *ccf)
{
    ECF_CONSULTA(copiaNumero(ccf, m_ecf.estado().ccf, 6));
}

int ElginEmulada::Elgin_NumeroCaixa(char *caixa)
{
    // The number is stored as text; toInt gives 0 when it is not numeric.
    ECF_CONSULTA(copiaNumero(caixa, m_ecf.estado().id.numeroCaixa.toInt(), 4));
}

int ElginEmulada::Elgin_SubTotal(char *subtotal)
{
    ECF_PORTA();
    return subTotal(subtotal);
}

int ElginEmulada::Elgin_AbreCupomMFD(const char *cpf, const char *nome, const char *endereco)
{
    ECF_PORTA();
    return resultado(m_ecf.abreCupom(textoDe(cpf), textoDe(nome), textoDe(endereco)));
}

int ElginEmulada::Elgin_VendeItem(const char *codigo, const char *descricao, const char *aliquota,
                                  const char *tipoQuantidade, const char *quantidade, int casasDecimais,
                                  const char *valorUnitario, const char *tipoDesconto, const char *desconto)
{
    ECF_PORTA();
    // Blanks and case are forgiven: " f " counts as "F".
    const QString tq = textoDe(tipoQuantidade).trimmed().toUpper();
    const QString td = textoDe(tipoDesconto).trimmed();
    if ((tq != QLatin1String("I") && tq != QLatin1String("F")) || casasDecimais < 2 || casasDecimais > 3 ||
        (td != QLatin1String("$") && !td.isEmpty()))
        return resultado(Falha::ParametroInvalido);
    // The item opens the coupon when none is open, as the Elgin printers do.
    if (m_ecf.estado().aberto == Estado::Documento::Nenhum) {
        const Falha f = m_ecf.abreCupom(QString());
        // When the coupon cannot be opened its failure becomes the answer for the item, and the
        // sale is not tried.
        if (f != Falha::Nenhuma)
            return resultado(f);
    }
    return resultado(m_ecf.vendeItem(textoDe(codigo), textoDe(descricao), textoDe(aliquota), textoDe(quantidade),
                                     textoDe(valorUnitario), QStringLiteral("UN"), textoDe(desconto)));
}

int ElginEmulada::Elgin_CancelaItemGenerico(const char *numeroItem)
{
    ECF_PORTA();
    return cancelaItem(numeroItem);
}

int ElginEmulada::Elgin_AcrescimoDescontoSubtotalMFD(const char *acrescimoDesconto, const char *tipo,
                                                     const char *valor)
{
    ECF_PORTA();
    return descontoSubtotal(acrescimoDesconto, tipo, valor, std::nullopt);
}

int ElginEmulada::Elgin_EfetuaFormaPagamento(const char *forma, const char *valor)
{
    ECF_PORTA();
    // comValor turns the amount text into the Dinheiro that the payment needs and passes it to the
    // lambda.
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.efetuaPagamento(textoDe(forma), v); });
}

int ElginEmulada::Elgin_TerminaFechamentoCupom(const char *mensagem)
{
    ECF_PORTA();
    // The till ends the card voucher bound to the coupon with this call too:
    // with that voucher open it is closed (the footer is not printed).
    if (m_ecf.estado().aberto == Estado::Documento::Vinculado)
        return resultado(m_ecf.fechaVinculado());
    // With no voucher open the call ends the coupon itself, and the emulator judges whether the
    // moment is right.
    return resultado(m_ecf.terminaFechamento(textoDe(mensagem)));
}

int ElginEmulada::Elgin_CancelaCupom()
{
    ECF_PORTA();
    return resultado(m_ecf.cancelaCupom());
}

int ElginEmulada::Elgin_AcionaGaveta()
{
    ECF_PORTA();
    return resultado(m_ecf.acionaGaveta());
}

int ElginEmulada::Elgin_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *cupom)
{
    ECF_PORTA();
    return comValor(valor, [&](const Dinheiro &v) { return m_ecf.abreVinculado(textoDe(forma), v, textoDe(cupom)); });
}

int ElginEmulada::Elgin_UsaComprovanteNaoFiscalVinculado(const char *texto)
{
    ECF_PORTA();
    return resultado(m_ecf.usaVinculado(textoDe(texto)));
}

int ElginEmulada::Elgin_AbreRelatorioGerencialMFD(const char *indice)
{
    ECF_PORTA();
    bool ok = false;
    // ok tells a text that is no number from a real value. "3" and " 03 " both give 3; "0", "31"
    // and "x" are invalid. The index serves for this check only and is not kept.
    const int i = textoDe(indice).trimmed().toInt(&ok);
    if (!ok || i < 1 || i > 30)
        return resultado(Falha::ParametroInvalido);
    // A report may not start inside another document, so this refusal comes before the request is
    // noted.
    if (m_ecf.estado().aberto != Estado::Documento::Nenhum)
        return resultado(Falha::DocumentoAberto);
    // Nothing is printed yet, so the printer's state is asked now; otherwise its failure would
    // first show up with the first line.
    const Falha f = m_ecf.consulta();
    if (f != Falha::Nenhuma)
        return resultado(f);
    // The report's header is printed with its first line.
    m_relatorioPedido = true;
    return resultado(Falha::Nenhuma);
}

int ElginEmulada::Elgin_RelatorioGerencial(const char *texto)
{
    ECF_PORTA();
    // A line needs either a pending request or a report already open. The first line uses up the
    // request, later ones rely on the open document.
    if (!m_relatorioPedido && m_ecf.estado().aberto != Estado::Documento::Relatorio)
        return resultado(Falha::ForaDeSequencia);
    const Falha f = m_ecf.linhaRelatorio(textoDe(texto));
    // Cleared only on success: if the first line fails, the request stands and the line can be
    // sent again.
    if (f == Falha::Nenhuma)
        m_relatorioPedido = false;
    return resultado(f);
}

int ElginEmulada::Elgin_FechaRelatorioGerencial()
{
    ECF_PORTA();
    // Ends the open non-fiscal document: the report, or the card voucher
    // (the till closes both with this call).
    if (m_ecf.estado().aberto == Estado::Documento::Vinculado)
        return resultado(m_ecf.fechaVinculado());
    if (m_relatorioPedido && m_ecf.estado().aberto == Estado::Documento::Nenhum) {
        // Opened and closed without a line: an empty report.
        const Falha f = m_ecf.linhaRelatorio(QString());
        // The request is still pending at this return, so closing can be tried again.
        if (f != Falha::Nenhuma)
            return resultado(f);
    }
    m_relatorioPedido = false;
    // Also reached with no report pending or open; the emulator then decides the answer.
    return resultado(m_ecf.fechaRelatorio());
}

int ElginEmulada::Elgin_LeituraX()
{
    ECF_PORTA();
    return resultado(m_ecf.leituraX());
}

// Date and hour are accepted for the library's signature but ignored: the emulator's reduction
// takes no arguments.
int ElginEmulada::Elgin_ReducaoZ(const char *, const char *)
{
    ECF_PORTA();
    return resultado(m_ecf.reducaoZ());
}

// Shared by the four fiscal memory calls. porData says which pair of limits counts: the callers
// fill the dates or the reduction numbers and pass null dates or zeros for the other pair. With
// serial the reading goes to the file, otherwise to the printer.
int ElginEmulada::memoria(QDate de, QDate ate, int crzDe, int crzAte, bool porData, const char *tipo, bool serial)
{
    const QString t = textoDe(tipo).trimmed().toLower();
    if (t != QLatin1String("c") && t != QLatin1String("s"))
        return resultado(Falha::ParametroInvalido);
    // The null pointer asks for no text back, so no file is written on this path.
    if (!serial)
        return resultado(m_ecf.leituraMemoriaFiscal(de, ate, crzDe, crzAte, porData, t == QLatin1String("s"), nullptr));
    QStringList texto;
    const int r = resultado(m_ecf.leituraMemoriaFiscal(de, ate, crzDe, crzAte, porData, t == QLatin1String("s"), &texto));
    // A refused reading leaves the previous impr.txt as it was.
    if (r != 1)
        return r;
    // Printer text: lines end with a line feed, and an escape starts a
    // two-byte printer control (bold on around the title).
    QByteArray bytes;
    for (int i = 0; i < texto.size(); ++i) {
        // The literals stay split because E and F are hexadecimal digits and would be read as part
        // of the \x escape if joined to it. Lines "A" and "B" become ESC E A ESC F LF B LF.
        if (i == 0)
            bytes += "\x1b" "E";
        bytes += TextoWindows1252(texto[i]);
        if (i == 0)
            bytes += "\x1b" "F";
        bytes += '\n';
    }
    QFile f(Config::programFile(QStringLiteral("impr.txt")));
    // Truncate drops the previous reading. The file is not opened in text mode, so each line feed
    // stays a single byte on Windows too. A short write counts as a failure, and f closes the file
    // when it goes out of scope.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return resultado(Falha::ErroImpressora);
    return r;
}

int ElginEmulada::Elgin_LeituraMemoriaFiscalData(const char *inicial, const char *final, const char *tipo)
{
    ECF_PORTA();
    return memoria(dataDe(textoDe(inicial)), dataDe(textoDe(final)), 0, 0, true, tipo, false);
}

int ElginEmulada::Elgin_LeituraMemoriaFiscalSerialData(const char *inicial, const char *final, const char *tipo)
{
    ECF_PORTA();
    return memoria(dataDe(textoDe(inicial)), dataDe(textoDe(final)), 0, 0, true, tipo, true);
}

int ElginEmulada::Elgin_LeituraMemoriaFiscalReducao(const char *inicial, const char *final, const char *tipo)
{
    ECF_PORTA();
    // Null dates go with porData false. A limit that is not a number becomes 0 through toInt,
    // without an error at this point.
    return memoria({}, {}, textoDe(inicial).trimmed().toInt(), textoDe(final).trimmed().toInt(), false, tipo, false);
}

int ElginEmulada::Elgin_LeituraMemoriaFiscalSerialReducao(const char *inicial, const char *final, const char *tipo)
{
    ECF_PORTA();
    return memoria({}, {}, textoDe(inicial).trimmed().toInt(), textoDe(final).trimmed().toInt(), false, tipo, true);
}

// ---------------------------------------------------------------- wrappers

namespace {

// A program string as the library takes it: an empty text is a null pointer.
class Arg {
public:
    explicit Arg(const QString &t) : m_b(TextoWindows1252(t)) {}
    // The pointer belongs to m_b and dies with the Arg. A temporary Arg in a call's argument list
    // lives until the call ends, which is enough; keeping the pointer in a variable would leave it
    // dangling.
    operator const char *() const { return m_b.isEmpty() ? nullptr : m_b.constData(); }

private:
    QByteArray m_b;
};

// An out text made `largura` blanks long before the call.
class Saida {
public:
    // One byte more than the width holds the terminator: for 6, seven bytes, blanks at 0 to 5 and
    // zero at 6.
    explicit Saida(int largura) : m_b(largura + 1, ' '), m_largura(largura) { m_b[largura] = '\0'; }
    char *dados() { return m_b.data(); }
    // Reads by width and not up to a terminator, so the text has exactly m_largura characters,
    // including any blanks the library left in place.
    QString texto() const { return QString::fromLatin1(m_b.constData(), m_largura); }

private:
    QByteArray m_b;
    int m_largura;
};

// A call that fills one out text of `largura`: the text is given back
// whatever the call answered.
int comSaida(int largura, QString &texto, const std::function<int(char *)> &chamada)
{
    Saida s(largura);
    const int r = chamada(s.dados());
    texto = s.texto();
    return r;
}

} // namespace

bool AcessoElgin::ElginAnalisaRetorno(int resultado)
{
    // Only 1 is success; 0 and the negative codes all lead to the box.
    if (resultado == 1)
        return true;
    // Number and text start as 0 and blanks, so the box has defined contents even if the library
    // fills in nothing; the result of this call is not looked at.
    int erro = 0;
    Saida texto(100);
    m_api.Elgin_RetornoImpressora(erro, texto.dados());
    // The library's text goes in last, so a "%1" inside it is not taken for a place to fill.
    Dialogs::error(QStringLiteral("Erro Nº %1\r\n%2").arg(erro).arg(texto.texto()), QStringLiteral("Erro"));
    return false;
}

int AcessoElgin::ElginAbrePortaSerial() { return m_api.Elgin_AbrePortaSerial(); }
int AcessoElgin::ElginFechaPortaSerial() { return m_api.Elgin_FechaPortaSerial(); }
int AcessoElgin::ElginLeituraX() { return m_api.Elgin_LeituraX(); }
int AcessoElgin::ElginReducaoZ(const QString &data, const QString &hora)
{
    // Both texts are still passed on, as m_api may be an implementation that uses them.
    return m_api.Elgin_ReducaoZ(Arg(data), Arg(hora));
}
int AcessoElgin::ElginLeituraMemoriaFiscalData(const QString &inicial, const QString &final, const QString &tipo)
{
    return m_api.Elgin_LeituraMemoriaFiscalData(Arg(inicial), Arg(final), Arg(tipo));
}
int AcessoElgin::ElginLeituraMemoriaFiscalSerialData(const QString &inicial, const QString &final, const QString &tipo)
{
    return m_api.Elgin_LeituraMemoriaFiscalSerialData(Arg(inicial), Arg(final), Arg(tipo));
}
int AcessoElgin::ElginLeituraMemoriaFiscalReducao(const QString &inicial, const QString &final, const QString &tipo)
{
    return m_api.Elgin_LeituraMemoriaFiscalReducao(Arg(inicial), Arg(final), Arg(tipo));
}
int AcessoElgin::ElginLeituraMemoriaFiscalSerialReducao(const QString &inicial, const QString &final,
                                                        const QString &tipo)
{
    return m_api.Elgin_LeituraMemoriaFiscalSerialReducao(Arg(inicial), Arg(final), Arg(tipo));
}
int AcessoElgin::ElginVendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                                const QString &tipoQuantidade, const QString &quantidade, int casasDecimais,
                                const QString &valorUnitario, const QString &tipoDesconto, const QString &desconto)
{
    // An empty discount type or value reaches the library as a null pointer, not as "".
    return m_api.Elgin_VendeItem(Arg(codigo), Arg(descricao), Arg(aliquota), Arg(tipoQuantidade), Arg(quantidade),
                                 casasDecimais, Arg(valorUnitario), Arg(tipoDesconto), Arg(desconto));
}
int AcessoElgin::ElginCancelaItemGenerico(const QString &numeroItem)
{
    return m_api.Elgin_CancelaItemGenerico(Arg(numeroItem));
}
int AcessoElgin::ElginEfetuaFormaPagamento(const QString &forma, const QString &valor)
{
    return m_api.Elgin_EfetuaFormaPagamento(Arg(forma), Arg(valor));
}
int AcessoElgin::ElginTerminaFechamentoCupom(const QString &mensagem)
{
    return m_api.Elgin_TerminaFechamentoCupom(Arg(mensagem));
}
int AcessoElgin::ElginCancelaCupom() { return m_api.Elgin_CancelaCupom(); }
int AcessoElgin::ElginAcrescimoDescontoSubtotal(const QString &acrescimoDesconto, const QString &tipo,
                                                const QString &valor)
{
    return m_api.Elgin_AcrescimoDescontoSubtotalMFD(Arg(acrescimoDesconto), Arg(tipo), Arg(valor));
}
int AcessoElgin::ElginAbreRelatorioGerencial(const QString &indice)
{
    return m_api.Elgin_AbreRelatorioGerencialMFD(Arg(indice));
}
int AcessoElgin::ElginAbreComprovanteVinculado(const QString &forma, const QString &valor, const QString &cupom)
{
    return m_api.Elgin_AbreComprovanteNaoFiscalVinculado(Arg(forma), Arg(valor), Arg(cupom));
}
int AcessoElgin::ElginUsaComprovanteVinculado(const QString &texto)
{
    return m_api.Elgin_UsaComprovanteNaoFiscalVinculado(Arg(texto));
}
int AcessoElgin::ElginRelatorioGerencial(const QString &texto)
{
    return m_api.Elgin_RelatorioGerencial(Arg(texto));
}
int AcessoElgin::ElginFechaRelatorioGerencial()
{
    return m_api.Elgin_FechaRelatorioGerencial();
}
int AcessoElgin::ElginDataHoraImpressora(QString &data, QString &hora)
{
    // Two texts come from a single call, so comSaida, which handles one, does not fit. Both are
    // handed back even when the call fails.
    Saida d(10), h(10);
    const int r = m_api.Elgin_DataHoraImpressora(d.dados(), h.dados());
    data = d.texto();
    hora = h.texto();
    return r;
}
int AcessoElgin::ElginNumeroCupom(QString &cupom)
{
    return comSaida(6, cupom, [&](char *c) { return m_api.Elgin_NumeroCupom(c); });
}
int AcessoElgin::ElginContadorCupomFiscal(QString &ccf)
{
    return comSaida(6, ccf, [&](char *c) { return m_api.Elgin_ContadorCupomFiscalMFD(c); });
}
int AcessoElgin::ElginNumeroCaixa(QString &caixa)
{
    return comSaida(4, caixa, [&](char *c) { return m_api.Elgin_NumeroCaixa(c); });
}
int AcessoElgin::ElginSubTotal(QString &subtotal)
{
    return comSaida(14, subtotal, [&](char *s) { return m_api.Elgin_SubTotal(s); });
}
int AcessoElgin::ElginDataHoraUltimoDocumento(QString &dataHora)
{
    return comSaida(12, dataHora, [&](char *d) { return m_api.Elgin_DataHoraUltimoDocumentoMFD(d); });
}
int AcessoElgin::ElginAbreCupom(const QString &cpf, const QString &nome, const QString &endereco)
{
    return m_api.Elgin_AbreCupomMFD(Arg(cpf), Arg(nome), Arg(endereco));
}
int AcessoElgin::ElginAcionaGaveta() { return m_api.Elgin_AcionaGaveta(); }
int AcessoElgin::ElginLeIndicadores(int &indicadores) { return m_api.Elgin_LeIndicadores(indicadores); }

} // namespace Ecf
