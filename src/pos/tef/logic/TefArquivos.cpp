/*
 * Carries out the till's exchange with the card-payment manager: composes the request bytes,
 * parses the answers and moves both through the folders. Requests go out through Troca::envia,
 * which holds back while a CNF or NCN is still waiting to be taken. A card answer is read by
 * enviaCartao and stays in the response folder until confirma or naoConfirma builds the settlement
 * from it and removes it. An answer still there at start-up is found by redePendente and described
 * by dadosCancelada. The folder files are the state that outlives a call, so the order of writing
 * and removing them matters.
 */
#include "pos/tef/logic/TefArquivos.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Dialogs.h"
#include "core/ZelkLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace Tef {

namespace {

// One name serves both directions: in the request folder it is the till's request, in the response
// folder the manager's answer. Only the folder tells them apart.
const QString Pedido = QStringLiteral("INTPOS.001");
const QString Status = QStringLiteral("INTPOS.STS");
const QString Imprime = QStringLiteral("IMPRIME.TXT");
// How long a confirmation or cancellation not yet taken by the manager is
// waited for before a new request (the manager takes a request at once).
constexpr int EsperaAcertoMs = 5000;

// The closing slash is a rule the rest relies on: arquivoReq and arquivoResp append the file name
// directly to the folder text.
QString pasta(const QString &texto)
{
    QString p = Config::localPath(texto.isEmpty() ? Config::DefaultTefFolder : texto);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QByteArray linha(const QString &texto)
{
    return TextoWindows1252(texto) + "\r\n";
}

// The time doubles as the request's id in field 001: 14:05:09 is sent as "140509".
QByteArray simples(const char *tipo, QTime agora)
{
    return linha(QStringLiteral("000-000 = ") + QLatin1String(tipo)) +
           linha(QStringLiteral("001-000 = ") + agora.toString(QStringLiteral("HHmmss"))) + linha(QStringLiteral("999-999 = 0"));
}

// CNF/NCN: the kept lines of the answer, then its 999 line.
QByteArray confirmacao(const char *tipo, const QByteArray &resposta, bool cadaCampoUmaVez)
{
    // Field 000 is not in this list, so the answer's own type line is dropped and replaced by the
    // CNF or NCN written below.
    static const QStringList Campos{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("010"),
                                    QStringLiteral("012"), QStringLiteral("027")};
    QByteArray r = linha(QStringLiteral("000-000 = ") + QLatin1String(tipo));
    // Filled for both types but consulted only when cadaCampoUmaVez is set: an answer with two 012
    // lines gives two in a CNF and the first alone in an NCN.
    QStringList vistos;
    QString fim;
    for (const QString &l : linhasResposta(resposta)) {
        const QString campo = campoLinha(l);
        // Held back until the loop ends, so that the trailer closes the request wherever it stood
        // in the answer. An answer without a 999 line gives a settlement without one.
        if (campo == QLatin1String("999"))
            fim = l;
        else if (Campos.contains(campo) && !(cadaCampoUmaVez && vistos.contains(campo))) {
            vistos << campo;
            r += linha(l);
        }
    }
    if (!fim.isNull())
        r += linha(fim);
    return r;
}

bool existe(const QString &caminho)
{
    return QFileInfo::exists(caminho);
}

void apaga(const QString &caminho)
{
    if (existe(caminho))
        QFile::remove(caminho);
}

QByteArray le(const QString &caminho, bool *ok)
{
    // `ok` separates a file that could not be opened from an empty one, as both return no bytes.
    QFile f(caminho);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// "fff-sss = value" with printable characters only.
bool linhaDeCampo(const QString &l)
{
    // Ten characters is the shortest valid line, a prefix with an empty value. This test comes
    // first because the fixed positions read below need that length.
    if (l.size() < 10 || l.at(3) != QLatin1Char('-') || l.mid(7, 3) != QLatin1String(" = "))
        return false;
    for (int i : {0, 1, 2, 4, 5, 6})
        if (l.at(i) < QLatin1Char('0') || l.at(i) > QLatin1Char('9'))
            return false;
    for (QChar c : l)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return false;
    return true;
}

QString erroLeitura(const QString &caminho)
{
    return QStringLiteral("Não foi possível ler o arquivo %1 do Gerenciador Padrão.").arg(QDir::toNativeSeparators(caminho));
}

} // namespace

Par parDe(const QStringList &pastasTef, Rede r)
{
    // Each network owns two neighbouring entries, request then response: Hiper is 2, so its
    // folders are entries 4 and 5. value() yields an empty text past the end of the list, which
    // pasta() turns into the default folder.
    const int i = int(r) * 2;
    return Par{pasta(pastasTef.value(i)), pasta(pastasTef.value(i + 1))};
}

QString chaveReq(Rede r)
{
    return Config::tefKeys().at(int(r) * 2);
}

QString chaveResp(Rede r)
{
    return Config::tefKeys().at(int(r) * 2 + 1);
}

QString recusaPastasIguais(const QStringList &pastasTef, Rede r)
{
    const Par p = parDe(pastasTef, r);
    // The comparison is made on the mapped paths, so two missing entries, both falling back to the
    // default folder, are refused as well.
    if (!Config::mesmaPasta(p.req, p.resp))
        return QString();
    const int i = int(r) * 2;
    // The message quotes the folder as the configuration has it, not the mapped local path.
    const QString texto = pastasTef.value(i).isEmpty() ? Config::DefaultTefFolder : pastasTef.value(i);
    return QStringLiteral("As pastas de requisição (%1) e de resposta (%2) do Gerenciador Padrão são a mesma "
                          "pasta (\"%3\").\nInforme pastas diferentes nas chaves %1 e %2 da seção [TEF] do "
                          "\"Confp.ini\" (tela de Parâmetros, página TEF). Nada foi enviado ao Gerenciador.")
        .arg(chaveReq(r), chaveResp(r), texto);
}

std::optional<Rede> redeDoDialogo(int codigo)
{
    // Three dialog codes share one manager, so the way back in operadoraDaRede is not exact: code
    // 2 leads to TefDial, which gives 1.
    if (codigo >= 1 && codigo <= 3)
        return Rede::TefDial;
    switch (codigo) {
    case 4: return Rede::Hiper;
    case 5: return Rede::CrediShop;
    case 6: return Rede::Tecban;
    default: return std::nullopt;
    }
}

int operadoraDaRede(Rede r)
{
    switch (r) {
    case Rede::TefDial: return 1;
    case Rede::CrediShop: return 3;
    case Rede::Hiper: return 4;
    case Rede::Tecban: return 6;
    }
    return 0;
}

int operadoraDoNome(const QString &nome, int atual)
{
    // The whole text has to match apart from case: "Visanet" gives 2, while an unlisted name keeps
    // the code the caller passed in.
    static const std::pair<const char *, int> Tabela[] = {{"REDECARD", 1}, {"VISANET", 2}, {"CSHOP", 3}, {"HCARD", 4},
                                                         {"AMEX", 5},     {"TECBAN", 6},  {"TRIBANCO", 6}};
    for (const auto &[n, codigo] : Tabela)
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return codigo;
    return atual;
}

QByteArray pedidoAtv(QTime agora)
{
    return simples("ATV", agora);
}

QByteArray pedidoAdm(QTime agora)
{
    return simples("ADM", agora);
}

QByteArray pedidoCrt(QTime hora, const QString &cupom, const QString &valor)
{
    // Dropping the separators turns two decimals into hundredths: "1.234,50" is sent as "123450".
    // An amount shown without decimals would be read a hundred times too small.
    QString digitos;
    for (QChar c : valor)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    // The coupon field is exactly six characters: "123" becomes "000123", and a longer text keeps
    // its first six.
    return linha(QStringLiteral("000-000 = CRT")) + linha(QStringLiteral("001-000 = ") + hora.toString(QStringLiteral("HHmmss"))) +
           linha(QStringLiteral("002-000 = ") + cupom.left(6).rightJustified(6, QLatin1Char('0'))) +
           linha(QStringLiteral("003-000 = ") + digitos) + linha(QStringLiteral("999-999 = 0"));
}

QByteArray pedidoCnf(const QByteArray &resposta)
{
    return confirmacao("CNF", resposta, false);
}

QByteArray pedidoNcn(const QByteArray &resposta)
{
    return confirmacao("NCN", resposta, true);
}

QStringList linhasResposta(const QByteArray &resposta)
{
    QStringList r;
    // Splitting at LF and then cutting one CR accepts both line endings.
    for (QByteArray l : resposta.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        // Latin-1 maps one byte to one character, so the fixed columns used by campoLinha and
        // valorLinha match the bytes of the file.
        r << QString::fromLatin1(l);
    }
    // The line end after the last line would otherwise count as an empty line. Empty lines in the
    // middle stay, which keeps the line numbers reported by leRespostaAdm true to the file.
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

QString campoLinha(const QString &linha)
{
    return linha.left(3);
}

QString valorLinha(const QString &linha)
{
    // For "010-000 = VISANET" this is "VISANET"; a line of ten characters or fewer gives an empty
    // value. Blanks are kept, so callers trim where they compare.
    return linha.mid(10);
}

std::function<void(int)> &pausaTef()
{
    static std::function<void(int)> p = [](int ms) { Clock::pause(ms); };
    return p;
}

int &limiteRespostaMs()
{
    static int limite = 60000;
    return limite;
}

bool gravaArquivo(const QString &caminho, const QByteArray &dados, QString *erro)
{
    // QSaveFile puts the data under the final name only in commit(). After a failed open, a short
    // write or a failed commit, a previous file of that name is left as it was.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(caminho), f.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Troca

Troca::Troca(Par par, QString pastaTrabalho) : m_par(std::move(par)), m_trabalho(std::move(pastaTrabalho))
{
    // An empty working folder stays empty on purpose of the test: adding a slash would point to
    // the root, whereas a bare file name is relative to the current folder.
    if (!m_trabalho.isEmpty() && !m_trabalho.endsWith(QLatin1Char('/')))
        m_trabalho += QLatin1Char('/');
}

QString Troca::arquivoTrabalho(const QString &nome) const
{
    return m_trabalho + nome;
}

bool Troca::temResposta() const
{
    return existe(arquivoResp(Pedido));
}

void Troca::apagaResposta()
{
    apaga(arquivoResp(Status));
    apaga(arquivoResp(Pedido));
}

bool Troca::respostaDeCartao() const
{
    bool ok = false;
    // An unreadable or missing answer yields no lines and so returns false. Otherwise the first
    // 000 line decides.
    const QStringList linhas = linhasResposta(le(arquivoResp(Pedido), &ok));
    for (const QString &l : linhas)
        if (campoLinha(l) == QLatin1String("000"))
            return valorLinha(l).trimmed().compare(QLatin1String("CRT"), Qt::CaseInsensitive) == 0;
    return false;
}

bool Troca::envia(const QByteArray &pedido, QString *erro)
{
    // What the request folder holds that the manager has not taken yet: a
    // settlement (CNF, NCN) must reach it; anything else is outdated.
    auto acerto = [this]() -> QString {
        bool ok = false;
        const QStringList linhas = linhasResposta(le(arquivoReq(Pedido), &ok));
        const QString tipo = ok && !linhas.isEmpty() && campoLinha(linhas.first()) == QLatin1String("000")
                                 ? valorLinha(linhas.first()).trimmed().toUpper()
                                 : QString();
        return tipo == QLatin1String("CNF") || tipo == QLatin1String("NCN") ? tipo : QString();
    };
    // The folder is looked at again after each pause, so the wait ends as soon as the manager
    // takes the settlement. With steps of 500 ms and a limit of 5000 there are at most ten pauses.
    for (int esperado = 0; existe(arquivoReq(Pedido));) {
        const QString tipo = acerto();
        if (tipo.isEmpty())
            break;
        if (esperado >= EsperaAcertoMs) {
            if (erro)
                *erro = QStringLiteral("O Gerenciador Padrão ainda não recebeu o pedido %1 da transação anterior "
                                       "(arquivo %2): nenhum pedido novo foi enviado. Verifique o Gerenciador Padrão e "
                                       "tente novamente.")
                            .arg(tipo, QDir::toNativeSeparators(arquivoReq(Pedido)));
            // Nothing has been written at this point: the waiting settlement is untouched and the
            // new request exists nowhere.
            return false;
        }
        pausaTef()(500);
        esperado += 500;
    }
    // The working copy comes first, so a failure there keeps the request from reaching the
    // manager. The callers remove this copy, after success and failure alike.
    const QString trabalho = arquivoTrabalho(Pedido);
    if (!gravaArquivo(trabalho, pedido, erro))
        return false;
    return gravaArquivo(arquivoReq(Pedido), pedido, erro);
}

bool Troca::verificaGerenciador(int pausaMs, QString *erro)
{
    // An acknowledgement left from an earlier request would make a stopped manager look active.
    apaga(arquivoResp(Status));
    if (!envia(pedidoAtv(Clock::time()), erro)) {
        apaga(arquivoTrabalho(Pedido));
        return false;
    }
    // This pause is the time the manager has to acknowledge, since the looks below follow each
    // other without a wait.
    pausaTef()(pausaMs);
    apaga(arquivoTrabalho(Pedido));
    for (int i = 0; i < 7; ++i)
        if (existe(arquivoResp(Status)))
            return true;
    // `erro` is left unset here, which lets the caller tell a silent manager from a file that
    // could not be written.
    return false;
}

bool Troca::esperaResposta(bool *desistiu)
{
    // Counts the pauses alone, not the time spent in the dialog or in `desiste`. At the default
    // limit of 60000 the cashier is asked after 120 pauses.
    int esperado = 0;
    while (!existe(arquivoResp(Pedido))) {
        // Asked before the limit is checked, so a cashier who has already left does not get the
        // question. `desistiu` is only ever set to true here; the caller must start it at false.
        if (desiste && desiste()) {
            *desistiu = true;
            return false;
        }
        if (esperado >= limiteRespostaMs()) {
            if (!Dialogs::ask(QStringLiteral("O Gerenciador Padrão aceitou a transação, mas ainda não respondeu.\r"
                                             "Continuar aguardando a resposta?"),
                              QStringLiteral("Atenção"))) {
                *desistiu = true;
                return false;
            }
            // Agreeing to go on grants a whole new limit, and the question can come back any
            // number of times.
            esperado = 0;
        }
        pausaTef()(500);
        esperado += 500;
    }
    return true;
}

RespostaCrt Troca::enviaCartao(const QString &cupom, const QString &valor, QTime hora, QString *erro)
{
    RespostaCrt r;
    auto mostra = [&](const QString &t) {
        r.painel = t;
        if (painel)
            painel(t);
    };
    // Must come before the request is sent: a left-over acknowledgement or answer would otherwise
    // be read as belonging to this one.
    apagaResposta();
    // The same text that pedidoCrt puts into field 001. The answer has to bring it back to count
    // as an approval.
    const QString pedido = hora.toString(QStringLiteral("HHmmss"));
    if (!envia(pedidoCrt(hora, cupom, valor), erro)) {
        apaga(arquivoTrabalho(Pedido));
        return r;
    }
    pausaTef()(3000);
    apaga(arquivoTrabalho(Pedido));
    // Removes the receipt of an earlier sale, so that the file exists afterwards only if this
    // answer's receipt was written.
    apaga(arquivoTrabalho(Imprime));
    // Provisional: the loop lowers it to 0 on a refusal or to -1 when no usable answer comes.
    r.resultado = 1;
    // Looks for the acknowledgement up to seven times, a second apart. With the 3000 ms before the
    // loop, a manager that stays silent costs about ten seconds of pauses.
    for (int k = 1; k <= 7; ++k) {
        QStringList comprovante;
        if (existe(arquivoResp(Status))) {
            if (!esperaResposta(&r.desistiu)) {
                r.resultado = -1;
                return r;
            }
            pausaTef()(2000);
            bool ok = false;
            const QStringList linhas = linhasResposta(le(arquivoResp(Pedido), &ok));
            if (!ok) {
                if (erro)
                    *erro = erroLeitura(arquivoResp(Pedido));
                r.resultado = -1;
                return r;
            }
            bool recebeu = false;
            QString identificacao, situacao;
            bool temIdentificacao = false, temSituacao = false;
            for (int i = 0; i < linhas.size(); ++i) {
                QString l = linhas.at(i);
                QString campo = campoLinha(l);
                // For the id and the status the first line counts, and later repeats cannot
                // replace it. The network, instalments and message below take the last one.
                if (campo == QLatin1String("001") && !temIdentificacao) {
                    temIdentificacao = true;
                    identificacao = valorLinha(l).trimmed();
                } else if (campo == QLatin1String("009") && !temSituacao) {
                    temSituacao = true;
                    situacao = valorLinha(l).trimmed();
                }
                if (campo == QLatin1String("010"))
                    r.rede = valorLinha(l);
                else if (campo == QLatin1String("018"))
                    r.parcelas = valorLinha(l);
                else if (campo == QLatin1String("028")) {
                    // Field 028 announces how many receipt lines follow; text that is no number
                    // counts as 0 and skips the block.
                    const int n = valorLinha(l).trimmed().toInt();
                    if (n != 0) {
                        r.resultado = 1;
                        // The inner loop advances `i` itself, so the outer loop goes on after the
                        // receipt. The bound on the list keeps a count larger than the file from
                        // reading past its end.
                        for (int j = 0; j < n && i + 1 < linhas.size(); ++j) {
                            l = linhas.at(++i);
                            if (campoLinha(l) == QLatin1String("029")) {
                                // Cuts the ten-character prefix and both quotes: 029-001 = "TOTAL"
                                // has 17 characters, and the 5 from position 11 are TOTAL.
                                comprovante << l.mid(11, l.size() - 12);
                                recebeu = true;
                            }
                        }
                        // `l` and `campo` now describe the last line taken, so a message line that
                        // the count included as its last is still handled below.
                        campo = campoLinha(l);
                    }
                }
                if (campo == QLatin1String("030")) {
                    r.mensagem = valorLinha(l);
                    if (recebeu) {
                        mostra(r.mensagem);
                    } else {
                        // Refused: the request is taken back.
                        apaga(arquivoReq(Pedido));
                        r.resultado = 0;
                        mostra(r.mensagem);
                    }
                }
            }
            if (r.mensagem.isEmpty()) {
                r.resultado = 0;
                mostra(QStringLiteral("Mensagem campo 30 vazia"));
            }
            // An approval is an answer to this request (its id, field 001)
            // whose status (field 009) is "0"; any other answer, receipt
            // lines or not, is not authorised.
            if (recebeu && (identificacao != pedido || situacao != QLatin1String("0"))) {
                recebeu = false;
                apaga(arquivoReq(Pedido));
                r.resultado = 0;
                // A foreign answer gets its own text. Otherwise the manager's message is kept
                // unless it is empty or contains "APROVADA", which would tell the cashier the
                // opposite of the result.
                if (identificacao != pedido)
                    r.mensagem = QStringLiteral("TRANSACAO NAO AUTORIZADA: a resposta do Gerenciador Padrão não é "
                                                "desta transação.");
                else if (r.mensagem.isEmpty() ||
                         r.mensagem.contains(QLatin1String("APROVADA"), Qt::CaseInsensitive))
                    r.mensagem = QStringLiteral("TRANSACAO NAO AUTORIZADA");
                mostra(r.mensagem);
            }
            if (recebeu) {
                QByteArray texto;
                for (const QString &c : comprovante)
                    texto += linha(c);
                texto += "\r\n";
                // A receipt that cannot be saved gives -1 although the manager approved. The
                // answer remains in the response folder, where naoConfirma can still read it.
                if (!gravaArquivo(arquivoTrabalho(Imprime), texto, erro)) {
                    r.resultado = -1;
                    return r;
                }
                r.comprovante = comprovante;
                return r;
            }
        }
        pausaTef()(1000);
        // Replaces the provisional 1, so running out of looks is not reported as an approval.
        if (k == 7) {
            r.resultado = -1;
            return r;
        }
        if (r.resultado == 0)
            return r;
    }
    return r;
}

RespostaAdm Troca::enviaAdministrativo(QTime agora, QString *erro)
{
    RespostaAdm r;
    // Unlike the card request, this path does not look for INTPOS.STS; it waits directly for the
    // answer. The answer folder is not emptied here and field 001 is not compared, so the caller
    // gets `identificacao` for that.
    pausaTef()(2000);
    if (!envia(pedidoAdm(agora), erro)) {
        apaga(arquivoTrabalho(Pedido));
        return r;
    }
    apaga(arquivoTrabalho(Pedido));
    bool desistiu = false;
    if (!esperaResposta(&desistiu))
        return r;
    return leRespostaAdm(erro);
}

RespostaAdm Troca::leRespostaAdm(QString *erro)
{
    RespostaAdm r;
    // No file is not an error: `respondeu` stays false and `erro` unset. A file that cannot be
    // read also leaves `respondeu` false but fills `erro`.
    if (!existe(arquivoResp(Pedido)))
        return r;
    bool ok = false;
    const QStringList linhas = linhasResposta(le(arquivoResp(Pedido), &ok));
    if (!ok) {
        if (erro)
            *erro = erroLeitura(arquivoResp(Pedido));
        return r;
    }
    r.respondeu = true;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &l = linhas.at(i);
        // Only the first bad line is reported, and reading goes on, so the other fields are filled
        // even when `defeito` is set. Empty lines are tolerated.
        if (r.defeito.isEmpty() && !l.isEmpty() && !linhaDeCampo(l))
            r.defeito = QStringLiteral("A linha %1 do arquivo %2 do Gerenciador Padrão não é uma linha de resposta.")
                            .arg(i + 1)
                            .arg(QDir::toNativeSeparators(arquivoResp(Pedido)));
        const QString campo = campoLinha(l);
        if (campo == QLatin1String("029"))
            r.relatorio << l.mid(11, l.size() - 12);
        else if (campo == QLatin1String("030"))
            r.mensagem = valorLinha(l);
        else if (campo == QLatin1String("000") && r.pedido.isEmpty())
            r.pedido = valorLinha(l).trimmed();
        else if (campo == QLatin1String("001") && r.identificacao.isEmpty())
            r.identificacao = valorLinha(l).trimmed();
        else if (campo == QLatin1String("009") && r.situacao.isEmpty())
            r.situacao = valorLinha(l).trimmed();
    }
    // A file holding nothing but line ends also arrives here, because linhasResposta strips them.
    // It counts as answered, with a defect.
    if (linhas.isEmpty())
        r.defeito = QStringLiteral("O arquivo %1 do Gerenciador Padrão está vazio.")
                        .arg(QDir::toNativeSeparators(arquivoResp(Pedido)));
    return r;
}

bool Troca::confirma(QString *erro)
{
    bool ok = false;
    const QByteArray resposta = le(arquivoResp(Pedido), &ok);
    if (!ok) {
        if (erro)
            *erro = erroLeitura(arquivoResp(Pedido));
        return false;
    }
    // The settlement is built from the answer's own fields, so the answer must still be there, and
    // it is removed only once the request is written. After a failure it stays, and the call can
    // be repeated.
    const bool enviado = envia(pedidoCnf(resposta), erro);
    apaga(arquivoTrabalho(Pedido));
    if (enviado)
        apagaResposta();
    return enviado;
}

bool Troca::naoConfirma(QString *erro)
{
    bool ok = false;
    const QByteArray resposta = le(arquivoResp(Pedido), &ok);
    if (!ok) {
        if (erro)
            *erro = erroLeitura(arquivoResp(Pedido));
        return false;
    }
    // Same order as in confirma: an unsent cancellation leaves the answer in place, where
    // redePendente finds it at the next start.
    const bool enviado = envia(pedidoNcn(resposta), erro);
    apaga(arquivoTrabalho(Pedido));
    if (enviado)
        apagaResposta();
    return enviado;
}

// ---------------------------------------------------------------- start-up

std::optional<Rede> redePendente(const QStringList &pastasTef)
{
    // The loop does not stop at the first find: with answers waiting for both TefDial and Hiper,
    // the result is Hiper.
    std::optional<Rede> achada;
    for (Rede r : Redes) {
        // A pair that shares one folder holds the till's own request there,
        // never an answer.
        if (!recusaPastasIguais(pastasTef, r).isEmpty())
            continue;
        const QDir resp(parDe(pastasTef, r).resp);
        if (!resp.entryList({Pedido}, QDir::Files).isEmpty())
            achada = r;
    }
    return achada;
}

TransacaoCancelada dadosCancelada(const QByteArray &resposta)
{
    const QStringList linhas = linhasResposta(resposta);
    QString valor, documento, rede;
    for (const QString &l : linhas) {
        const QString campo = campoLinha(l);
        if (campo == QLatin1String("003"))
            valor = valorLinha(l);
        else if (campo == QLatin1String("012"))
            documento = valorLinha(l);
        else if (campo == QLatin1String("010"))
            rede = valorLinha(l);
    }
    // The filler is as long as the value of the last line, between 0 and 20 characters: after
    // "999-999 = 0", 11 characters long, it is a single "0".
    const QString zeros(std::min<qsizetype>(20, std::max<qsizetype>(0, (linhas.isEmpty() ? 0 : linhas.last().size()) - 10)),
                        QLatin1Char('0'));
    if (documento.isEmpty())
        documento = zeros;
    if (valor.isEmpty())
        valor = zeros;
    if (rede.isEmpty())
        rede = QStringLiteral("VENDRAL");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The field holds hundredths: "123450" becomes 1234.5 and is shown as "1.234,50". Text that is
    // no whole number converts to 0 and shows "0,00".
    const double reais = valor.trimmed().toLongLong() / 100.0;
    return TransacaoCancelada{rede, documento, br.toString(reais, 'f', 2)};
}

QString textoCancelada(const TransacaoCancelada &t)
{
    return QStringLiteral("Dados da Transação Cancelada\r\rRede: %1\rDoc Nº: %2\rValor: %3").arg(t.rede, t.documento, t.valor);
}

} // namespace Tef
