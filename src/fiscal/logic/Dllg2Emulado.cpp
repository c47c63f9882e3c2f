/*
 * Serves a command driver from the emulated printer and, on top of it, the till's object that
 * calls the driver. A command is a conversation: clear the parameters, add them by name, execute,
 * then ask for the error code and any returned value. executa looks the command up by name, reads
 * the stored parameters and calls the emulator, leaving values in m_retornos; DLLG2_ExecutaComando
 * turns its Falha into the stored error and texts. clDataregis::comando carries out that sequence
 * for each till method, so the order of its steps matters to them all.
 */
#include "fiscal/logic/Dllg2Api.h"

#include "core/ZelkLib.h"
#include "fiscal/logic/Retornos.h"

#include <QRegularExpression>

namespace Ecf {

namespace {

// Lies outside the table of names below, so it cannot be confused with the number of a Falha.
constexpr int ComandoInexistente = 100;

const char *nomeErro(int codigo)
{
    switch (codigo) {
    case 0: return "Sucesso";
    case ComandoInexistente: return "ErroComandoInexistente";
    }
    // Indexed by the failure number, so the order must follow Ecf::Falha; a value added in the
    // middle there needs its name at the same place here. Number 10 gives ErroParametroInvalido,
    // and 14, past the end, falls to ErroDesconhecido.
    static const char *nomes[] = {"Sucesso", "ErroComunicacao", "ErroOcupada", "ErroNAK", "ErroFimDePapel",
                                  "ErroImpressora", "ErroReducaoZPendente", "ErroMovimentoEncerrado",
                                  "ErroDocumentoAberto", "ErroSequencia", "ErroParametroInvalido",
                                  "ErroAliquotaNaoProgramada", "ErroMeioPagamentoNaoProgramado",
                                  "ErroCancelamentoNaoPermitido"};
    if (codigo > 0 && codigo < int(sizeof nomes / sizeof *nomes))
        return nomes[codigo];
    return "ErroDesconhecido";
}

} // namespace

int Dllg2Emulado::DLLG2_IniciaDriver(const char *porta)
{
    ECF_FORCADO();
    // Accepts COM1 to COM99 in either case; COM0 and COM100 do not match. Blanks around the name
    // are trimmed before the match.
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]?$"), QRegularExpression::CaseInsensitiveOption);
    if (!m_ecf.aberto() || !com.match(textoDe(porta).trimmed()).hasMatch())
        return -1;
    return 0;
}

int Dllg2Emulado::DLLG2_EncerraDriver(int handle)
{
    ECF_FORCADO();
    return handle == 0 ? 0 : -1;
}

// Only stores the number of seconds; zero and negative values are refused and leave the previous
// timeout in force.
int Dllg2Emulado::DLLG2_DefineTimeout(int handle, int segundos)
{
    ECF_FORCADO();
    if (handle != 0 || segundos <= 0)
        return -1;
    m_timeout = segundos;
    return 0;
}

int Dllg2Emulado::DLLG2_LimpaParams(int handle)
{
    ECF_FORCADO();
    if (handle != 0)
        return -1;
    m_params.clear();
    return 0;
}

// Parameters are appended without a check for duplicates. As param returns the first match, a name
// added twice keeps its older value until DLLG2_LimpaParams runs.
int Dllg2Emulado::DLLG2_AdicionaParam(int handle, const char *nome, const char *valor, int tipo)
{
    ECF_FORCADO();
    if (handle != 0 || !nome || tipo < 0 || tipo > 7)
        return -1;
    m_params.append({textoDe(nome), textoDe(valor), tipo});
    return 0;
}

// An absent parameter and one with an empty value look the same to executa. Names are compared
// with case.
QString Dllg2Emulado::param(const QString &nome) const
{
    for (const Param &p : m_params)
        if (p.nome == nome)
            return p.valor;
    return QString();
}

// Runs one command by its exact name. conhecido separates an unknown name from a known command
// that failed, since both come back as a Falha.
Falha Dllg2Emulado::executa(const QString &c, bool &conhecido)
{
    conhecido = true;
    // Cleared for every command, so a value from an earlier LeInteiro cannot be read as the answer
    // to a later command.
    m_retornos.clear();
    if (c == QLatin1String("LeInteiro")) {
        const Falha f = m_ecf.consulta();
        if (f != Falha::Nenhuma)
            return f;
        const QString nome = param(QStringLiteral("NomeInteiro"));
        const Estado &e = m_ecf.estado();
        qint64 v = 0;
        int largura = 0;
        if (nome == QLatin1String("COO"))
            v = e.coo, largura = 6;
        else if (nome == QLatin1String("CCF"))
            v = e.ccf, largura = 6;
        else if (nome == QLatin1String("NumeroECF"))
            v = e.id.numeroCaixa.toInt(), largura = 4;
        else if (nome == QLatin1String("CRZ"))
            v = e.crz, largura = 4;
        else if (nome == QLatin1String("CRO"))
            v = e.cro, largura = 4;
        else if (nome == QLatin1String("Indicadores"))
            v = indicadores(m_ecf);
        else
            return Falha::ParametroInvalido;
        // Pads with zeros to the counter's width: COO 42 becomes "000042" and CRZ 42 becomes
        // "0042". Indicadores keeps width 0 and is written without padding.
        m_retornos.insert(QStringLiteral("ValorInteiro"),
                          QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')));
        return Falha::Nenhuma;
    }
    if (c == QLatin1String("AbreCupomFiscal"))
        return m_ecf.abreCupom(param(QStringLiteral("IdConsumidor")), param(QStringLiteral("NomeConsumidor")),
                               param(QStringLiteral("EnderecoConsumidor")));
    if (c == QLatin1String("VendaDeItem")) {
        // The rate code wins over the percentage, which is used only when the code is blank. A
        // single digit gains a leading zero, so "3" becomes "03"; other codes pass as they are.
        QString aliquota = param(QStringLiteral("CodAliquota")).trimmed();
        if (aliquota.isEmpty())
            aliquota = param(QStringLiteral("PercentualAliquota"));
        else if (aliquota.size() == 1 && aliquota.at(0).isDigit())
            aliquota.prepend(QLatin1Char('0'));
        return m_ecf.vendeItem(param(QStringLiteral("CodProduto")), param(QStringLiteral("NomeProduto")), aliquota,
                               param(QStringLiteral("Quantidade")), param(QStringLiteral("PrecoUnitario")),
                               param(QStringLiteral("Unidade")));
    }
    if (c == QLatin1String("PagaCupom")) {
        const QString codigo = param(QStringLiteral("CodMeioPagamento")).trimmed();
        const auto v = EmuladorEcf::valor(param(QStringLiteral("Valor")));
        if (!v)
            return Falha::ParametroInvalido;
        // A payment code wins over the name and is written with two digits, so "2" becomes "02".
        const QString forma = codigo.isEmpty() ? param(QStringLiteral("NomeMeioPagamento"))
                                               : QStringLiteral("%1").arg(codigo.toInt(), 2, 10, QLatin1Char('0'));
        return m_ecf.efetuaPagamento(forma, *v, param(QStringLiteral("TextoAdicional")));
    }
    if (c == QLatin1String("EncerraDocumento")) {
        QStringList rodape;
        // Empty texts are skipped so that the join leaves no blank line in the footer.
        for (const QString &p : {param(QStringLiteral("TextoPromocional")), param(QStringLiteral("Operador"))})
            if (!p.isEmpty())
                rodape << p;
        return m_ecf.terminaFechamento(rodape.join(QLatin1Char('\n')));
    }
    if (c == QLatin1String("AcresceSubtotal")) {
        // Cancelling an adjustment is not offered: it is answered as out of sequence before any
        // amount is read.
        if (param(QStringLiteral("Cancelar")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Falha::ForaDeSequencia;
        const QString valor = param(QStringLiteral("ValorAcrescimo"));
        const QString pct = param(QStringLiteral("ValorPercentual"));
        if (!valor.isEmpty()) {
            // Amounts must be whole centavos: 1.50 is 1500 thousandths and becomes 150 centavos,
            // while 1.505 is 1505 and is refused.
            const auto m = EmuladorEcf::milesimos(valor);
            if (!m || *m % 10 != 0)
                return Falha::ParametroInvalido;
            const Dinheiro d = Dinheiro::deCentavos(*m / 10);
            // The sign travels separately from the size: -2.00 is passed as true with 2.00, and
            // 2.00 as false with 2.00.
            return m_ecf.totaliza(d.negativo(), d.negativo() ? -d : d);
        }
        const auto p = EmuladorEcf::milesimos(pct);
        const auto &e = m_ecf.estado();
        // A percentage needs the open coupon's subtotal, so without a coupon it is refused here,
        // before totaliza could judge the sequence.
        if (!p || !e.cupom)
            return Falha::ParametroInvalido;
        // The percentage is in thousandths, so -5 is -5000, whose absolute value over 1000 is 5.0.
        // On a subtotal of 80.00 that makes 4.00, passed on with true for the negative sign.
        const auto d = e.cupom->subtotal().porcento(std::abs(double(*p)) / 1000.0, Dinheiro::Arredonda::MeioParaLonge);
        return d ? m_ecf.totaliza(*p < 0, *d) : Falha::ParametroInvalido;
    }
    if (c == QLatin1String("EmiteLeituraX"))
        return m_ecf.leituraX();
    if (c == QLatin1String("EmiteReducaoZ"))
        return m_ecf.reducaoZ();
    if (c == QLatin1String("EmiteLeituraMF")) {
        const QDate de = dataDe(param(QStringLiteral("DataInicial")));
        const QDate ate = dataDe(param(QStringLiteral("DataFinal")));
        const bool simplificada =
            param(QStringLiteral("LeituraSimplificada")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        // One valid date is enough to choose the reading by dates, and any reduction numbers are
        // then ignored. Without dates, an absent reduction number is read as 0.
        if (de.isValid() || ate.isValid())
            return m_ecf.leituraMemoriaFiscal(de, ate, 0, 0, true, simplificada, nullptr);
        return m_ecf.leituraMemoriaFiscal({}, {}, param(QStringLiteral("ReducaoInicial")).toInt(),
                                          param(QStringLiteral("ReducaoFinal")).toInt(), false, simplificada, nullptr);
    }
    conhecido = false;
    // The caller replaces this value by ComandoInexistente. It must not be one of the three
    // failures that DLLG2_ExecutaComando treats as no answer, or the unknown command would give 0
    // instead of error 100.
    return Falha::ForaDeSequencia;
}

int Dllg2Emulado::DLLG2_ExecutaComando(int handle, const char *comando)
{
    ECF_FORCADO();
    if (handle != 0)
        return -1;
    bool conhecido = true;
    const Falha f = executa(textoDe(comando), conhecido);
    // Leaves the error code and texts of the previous command in place, so they mean something
    // only after a result of 1.
    if (f == Falha::SemComunicacao || f == Falha::Ocupada || f == Falha::Nak)
        return 0; // no answer within the timeout
    m_erro = conhecido ? numeroFalha(f) : ComandoInexistente;
    m_nomeErro = nomeErro(m_erro);
    // A printer error takes the emulator's own text for that failure; the others use the fixed
    // text of their kind. Unknown commands quote the name that was sent.
    m_circunstancia = conhecido ? TextoWindows1252(f == Falha::ErroImpressora ? m_ecf.textoUltimaFalha() : textoFalha(f))
                                : QByteArray("Comando desconhecido: ") + TextoWindows1252(textoDe(comando));
    return 1;
}

int Dllg2Emulado::DLLG2_ObtemCodErro(int handle)
{
    ECF_FORCADO();
    return handle == 0 ? m_erro : -1;
}

// The name must be one that the last command returned; in practice that is ValorInteiro after a
// successful LeInteiro. The index is ignored.
int Dllg2Emulado::DLLG2_Retorno(int handle, int, const char *nome, int, char *buffer, int tamanho)
{
    ECF_FORCADO();
    const QString n = textoDe(nome);
    if (handle != 0 || !m_retornos.contains(n) || !buffer || tamanho <= 0)
        return -1;
    // tamanho counts the NUL, so at most tamanho - 1 characters of the value are copied.
    copiaBuffer(buffer, m_retornos.value(n), tamanho - 1);
    return 0;
}

// The caller's buffer is left untouched. The pointer refers to the driver's own string, which the
// next executed command replaces, so the text must be copied before then.
const char *Dllg2Emulado::DLLG2_ObtemNomeErro(int, char *, int)
{
    return m_nomeErro.constData();
}

const char *Dllg2Emulado::DLLG2_ObtemCircunstancia(int, char *, int)
{
    return m_circunstancia.constData();
}

// ---------------------------------------------------------------- object

int clDataregis::DefineTimeout(int segundos)
{
    return m_driver.DLLG2_DefineTimeout(Handle, segundos);
}

int clDataregis::IniciaDriver(const QString &porta)
{
    // A failure is stored as well: with Handle at -1 the emulated driver refuses each command, and
    // comando then answers 1.
    Handle = m_driver.DLLG2_IniciaDriver(TextoWindows1252(porta).constData());
    // Zero is a valid handle, so only a negative one means failure.
    if (Handle >= 0) {
        DefineTimeout(TimeoutPadrao);
        return 0;
    }
    return 1;
}

int clDataregis::EncerraDriver()
{
    UltimoRetorno = m_driver.DLLG2_EncerraDriver(Handle);
    return UltimoRetorno < 0 ? 1 : 0;
}

// Sends one command from start to finish and is the common path of the till's methods. A timeout
// of 0 leaves the current one alone; perguntasErro must be at least 1, or UltimoErro would keep an
// older code.
int clDataregis::comando(const char *nome, const QVector<Param> &params, int timeout, int perguntasErro)
{
    // Must come first: parameters accumulate in the driver, and a leftover one would win over a
    // new one of the same name.
    m_driver.DLLG2_LimpaParams(Handle);
    for (const Param &p : params)
        if (!p.valor.isEmpty())
            m_driver.DLLG2_AdicionaParam(Handle, p.nome, TextoWindows1252(p.valor).constData(), p.tipo);
    if (timeout > 0)
        m_driver.DLLG2_DefineTimeout(Handle, timeout);
    UltimoRetorno = m_driver.DLLG2_ExecutaComando(Handle, nome);
    // Restored before the result is examined, so a failed command does not leave the long timeout
    // behind.
    if (timeout > 0)
        m_driver.DLLG2_DefineTimeout(Handle, TimeoutPadrao);
    // Covers both 0 (no answer) and -1 (bad handle). UltimoErro is not refreshed on this path.
    if (UltimoRetorno <= 0)
        return 1;
    for (int i = 0; i < perguntasErro; ++i)
        UltimoErro = m_driver.DLLG2_ObtemCodErro(Handle);
    return UltimoErro;
}

int clDataregis::LeInteiro(const QString &nomeInteiro, QString &valor)
{
    const int r = comando("LeInteiro", {{"NomeInteiro", 7, nomeInteiro}});
    if (r != 0)
        return r;
    // Fifty blanks and a NUL. If the driver refuses to fill the buffer, the trimmed value comes
    // out empty although the method still returns 0.
    QByteArray buffer(50, ' ');
    buffer.append('\0');
    // Overwrites the execution result, so after a successful read UltimoRetorno tells how fetching
    // the value went.
    UltimoRetorno = m_driver.DLLG2_Retorno(Handle, 0, "ValorInteiro", 0, buffer.data(), 50);
    valor = QString::fromLatin1(buffer.constData()).trimmed();
    return r;
}

int clDataregis::AbreCupomFiscal(const QString &endereco, const QString &identificacao, const QString &nome)
{
    return comando("AbreCupomFiscal",
                   {{"EnderecoConsumidor", 7, endereco}, {"IdConsumidor", 7, identificacao}, {"NomeConsumidor", 7, nome}});
}

int clDataregis::VendaDeItem(const QString &aliquotaIcms, const QString &codAliquota, const QString &codDepartamento,
                             const QString &codProduto, const QString &nomeDepartamento, const QString &nomeProduto,
                             const QString &percentualAliquota, const QString &precoUnitario,
                             const QString &quantidade, const QString &unidade)
{
    // The last two arguments keep the current timeout and ask for the error code twice; the second
    // answer is the one returned.
    return comando("VendaDeItem",
                   {{"AliquotaICMS", 0, aliquotaIcms},
                    {"CodAliquota", 4, codAliquota},
                    {"CodDepartamento", 4, codDepartamento},
                    {"CodProduto", 7, codProduto},
                    {"NomeDepartamento", 7, nomeDepartamento},
                    {"NomeProduto", 7, nomeProduto},
                    {"PercentualAliquota", 6, percentualAliquota},
                    {"PrecoUnitario", 6, precoUnitario},
                    {"Quantidade", 6, quantidade},
                    {"Unidade", 7, unidade}},
                   0, 2);
}

int clDataregis::PagaCupom(const QString &codMeioPagamento, const QString &nomeMeioPagamento,
                           const QString &textoAdicional, const QString &valor)
{
    return comando("PagaCupom", {{"CodMeioPagamento", 4, codMeioPagamento},
                                 {"NomeMeioPagamento", 7, nomeMeioPagamento},
                                 {"TextoAdicional", 7, textoAdicional},
                                 {"Valor", 6, valor}});
}

int clDataregis::EncerraDocumento(const QString &textoPromocional, const QString &operador)
{
    return comando("EncerraDocumento", {{"TextoPromocional", 7, textoPromocional}, {"Operador", 7, operador}});
}

int clDataregis::AcresceSubtotal(const QString &valorAcrescimo, const QString &valorPercentual, const QString &cancelar)
{
    // Leave valorAcrescimo empty to adjust by percentage; when both are given, the emulated driver
    // uses the amount.
    return comando("AcresceSubtotal",
                   {{"Cancelar", 0, cancelar}, {"ValorAcrescimo", 6, valorAcrescimo}, {"ValorPercentual", 6, valorPercentual}});
}

int clDataregis::EmiteLeituraX(const QString &operador, const QString &destino)
{
    return comando("EmiteLeituraX", {{"Operador", 7, operador}, {"Destino", 7, destino}}, TimeoutLeituraX);
}

int clDataregis::EmiteReducaoZ(const QString &operador, const QString &hora)
{
    return comando("EmiteReducaoZ", {{"Operador", 7, operador}, {"Hora", 3, hora}}, TimeoutReducaoZ);
}

int clDataregis::EmiteLeituraMF(const QString &dataInicial, const QString &dataFinal, const QString &reducaoInicial,
                                const QString &reducaoFinal, const QString &destino, const QString &simplificada,
                                const QString &operador)
{
    // Dates take precedence in the emulated driver, so a reading by reduction numbers needs both
    // dates empty. The timeout rises to 180 seconds for this command only.
    return comando("EmiteLeituraMF",
                   {{"DataInicial", 2, dataInicial},
                    {"DataFinal", 2, dataFinal},
                    {"ReducaoInicial", 4, reducaoInicial},
                    {"ReducaoFinal", 4, reducaoFinal},
                    {"Destino", 7, destino},
                    {"LeituraSimplificada", 0, simplificada},
                    {"Operador", 7, operador}},
                   TimeoutLeituraMF);
}

void clDataregis::ObtemErro(QString &nomeErro, QString &circunstancia)
{
    // Both texts are encoded before either argument is overwritten. The size passed is 0, and the
    // answer is taken from the returned pointer, copied into a QString at once.
    QByteArray nome = TextoWindows1252(nomeErro), circ = TextoWindows1252(circunstancia);
    nomeErro = QString::fromLatin1(m_driver.DLLG2_ObtemNomeErro(Handle, nome.data(), 0));
    circunstancia = QString::fromLatin1(m_driver.DLLG2_ObtemCircunstancia(Handle, circ.data(), 0));
}

} // namespace Ecf
