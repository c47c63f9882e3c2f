/*
 * Saves the fiscal menu's listings as signed files in the MFD folder and prints the
 * configuration-parameters report on a Bematech printer. A save checks the folder and the name,
 * writes a scratch file beside the target, signs and verifies that copy, and only then puts it in
 * the target's place. Signing a file that an action already wrote goes through the same name check
 * and signing helper, but works on the file itself. Failures are shown to the user where they
 * happen, so callers only need the returned result.
 */
#include "pos/fiscalmenu/logic/MenuFiscal.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/GravacaoArquivo.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace Pdv {

namespace {

const QString TituloErroEad = QStringLiteral("[VENDRAL] Messagem - ERRO");
const QString TextoErroGeraEad = QStringLiteral("GERA EAD -> Erro de execução!");
const QString TextoErroValidaEad = QStringLiteral("VALIDA EAD -> Erro na chave !");

// Signs `caminho` in place and checks the signature with the stored public
// key; says why when either fails. The reasons name `arquivo`, the file the
// user asked for, when `caminho` is only the scratch copy it is made from.
bool assinaEConfere(const QString &caminho, const QString &arquivo)
{
    // An error about "x.txt.AbC123.tmp" is thus shown as one about "x.txt", the name the user
    // knows. When both paths are the same the replacement changes nothing.
    const auto nomeado = [&](QString motivo) {
        return motivo.replace(QDir::toNativeSeparators(caminho), QDir::toNativeSeparators(arquivo));
    };
    QString erro;
    Ecf::ChaveEad chave;
    // The && stops at the first failure: with no key loaded nothing is signed, and `erro` still
    // holds the reason the key could not be read.
    bool gerado = chave.le(Ecf::caminhoChavePaf(), &erro) && Ecf::generateEAD(caminho, chave, nullptr, &erro);
    if (!gerado)
        Dialogs::show(TextoErroGeraEad + QLatin1Char('\n') + nomeado(erro), TituloErroEad);
    const QString publica =
        Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT FIRST 1 CHAVE_PUBLICA FROM NEXT")).toString();
    QString erroValida;
    // The check runs even when signing failed, so one call can show two boxes. Both steps must
    // succeed for the result to be true.
    const bool valido = Ecf::validateFile(caminho, publica, &erroValida);
    if (!valido)
        Dialogs::show(TextoErroValidaEad + QLatin1Char('\n') + nomeado(erroValida), QStringLiteral("ERRO"));
    return gerado && valido;
}

bool nomeSimples(const QString &nome)
{
    // The first character must be a letter or a digit, so a name such as ".tmp" fails, as do names
    // with slashes, colons, spaces or accented letters. The pattern alone would accept "a..b",
    // which is why ".." is tested separately.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*$"));
    return valido.match(nome).hasMatch() && !nome.contains(QLatin1String(".."));
}

// Fills `pasta` whether or not the folder is there; only the return value tells. The folder is not
// created here, since the installation provides it.
bool pastaExiste(QString *pasta)
{
    *pasta = pastaMfd();
    if (QFileInfo(*pasta).isDir())
        return true;
    Dialogs::error(QStringLiteral("A pasta \"%1\" não existe: os arquivos do Menu Fiscal são gravados nela.\n"
                                  "Ela faz parte da instalação do programa; nada foi gravado.")
                       .arg(QDir::toNativeSeparators(*pasta)));
    return false;
}

// The path of the file `nome` in the fiscal menu's folder; empty, with the
// message shown, when the folder is missing or the name is not a plain one.
QString caminhoNaPastaMfd(const QString &nome)
{
    QString pasta;
    if (!pastaExiste(&pasta))
        return QString();
    if (!nomeSimples(nome)) {
        Dialogs::error(QStringLiteral("Nome de arquivo inválido: \"%1\".").arg(nome));
        return QString();
    }
    return pasta + nome;
}

} // namespace

// One string for the whole process, handed out by reference so an action can assign it. It is
// empty until first set and then keeps the last name, so each action has to set its own before
// signing.
QString &ArquivoEAD()
{
    static QString arquivo;
    return arquivo;
}

QString pastaMfd()
{
    // The trailing slash is part of the result: callers append the file name directly to it.
    return Config::programFile(QStringLiteral("MFD")) + QLatin1Char('/');
}

QString localGravacao()
{
    return QStringLiteral("LOCAL: ") + QDir::toNativeSeparators(pastaMfd());
}

// Neither the name nor the folder is checked here, because the result is text for a message. A
// path that will be opened comes from caminhoNaPastaMfd instead.
QString caminhoMfdMostrado(const QString &nome)
{
    return QDir::toNativeSeparators(pastaMfd() + nome);
}

bool assinaArquivoMfd(const QString &nome)
{
    const QString caminho = caminhoNaPastaMfd(nome);
    // The file is signed in place, and this function does not remove it when the signature fails
    // to verify. The caller has to treat false as an unsigned file that may still be in the
    // folder.
    return !caminho.isEmpty() && assinaEConfere(caminho, caminho);
}

// The steps run in a fixed order: encode, write the scratch file, close it, sign and verify it,
// then replace the target. `caminhoGravado` may be null and is set only on success.
bool gravaListagemAssinada(const QString &nome, const QStringList &linhas, QString *caminhoGravado)
{
    const QString final_ = caminhoNaPastaMfd(nome);
    if (final_.isEmpty())
        return false;
    QByteArray bytes;
    for (const QString &l : linhas) {
        bytes += TextoWindows1252(l);
        // The last line gets its CR LF too, so the listing ends with a complete line before the
        // signature is added.
        bytes += "\r\n";
    }
    // A name of its own beside the final one ("<nome>.XXXXXX.tmp", created
    // exclusively), so two saves of one listing never write into each
    // other's file; it is removed on every failure, and a stop leaves it to
    // removeTemporariosAssinados.
    QTemporaryFile f(final_ + QStringLiteral(".XXXXXX.tmp"));
    // Kept on until the rename has worked: every early return below then deletes the scratch file
    // through the destructor of `f`.
    f.setAutoRemove(true);
    QString causa;
    // Qt creates temporary files readable by their owner only, and a rename keeps the permissions.
    // Without this change other accounts could not read the finished listing.
    if (!f.open() || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther)) {
        causa = f.errorString();
    } else {
        GravacaoArquivo::gravaTudo(f, bytes, &causa);
    }
    // An empty `causa` is what counts as success here, so each way of failing above has to leave a
    // text in it.
    if (!causa.isEmpty()) {
        Dialogs::error(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(QDir::toNativeSeparators(final_), causa));
        return false;
    }
    const QString temporario = f.fileName();
    // Closing flushes the buffered bytes, so the signing step, which opens the file by its path,
    // finds the whole listing. `f` still remembers the name and can remove the file afterwards.
    f.close();
    if (!assinaEConfere(temporario, final_))
        return false;
    // QFile::rename does not replace an existing file, so the earlier listing has to go first.
    // This happens only after the new copy has been verified, so a failed signature leaves the
    // earlier listing untouched.
    QFile::remove(final_);
    if (!QFile::rename(temporario, final_)) {
        Dialogs::error(QStringLiteral("Não foi possível gravar \"%1\".").arg(QDir::toNativeSeparators(final_)));
        return false;
    }
    // Has to follow the rename: switched off any earlier, a failed rename would leave the scratch
    // file behind.
    f.setAutoRemove(false);
    if (caminhoGravado)
        *caminhoGravado = final_;
    return true;
}

// Matches by the extension alone, so it would also take the scratch file of a save still in
// progress; call it when none is running. A missing folder gives 0 without a message, unlike the
// checks made before a save.
int removeTemporariosAssinados()
{
    const QDir pasta(pastaMfd());
    if (!pasta.exists())
        return 0;
    int removidos = 0;
    // A file that cannot be deleted is skipped and not counted.
    for (const QString &nome : pasta.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden))
        removidos += QFile::remove(pasta.filePath(nome)) ? 1 : 0;
    return removidos;
}

// The answers "Sim" and "Nao" are fixed text, not read from the database, so a change in what the
// program does has to be made here as well. The texts have no accented letters. Their order is the
// order of the list on screen and of the printed report.
QStringList linhasParametrosConfiguracao()
{
    // The 74 dashes suit the list on screen; on paper they are cut to 48. The opening line is also
    // longer than the paper and ends there at "neste rel".
    const QString separador(74, QLatin1Char('-'));
    return {
        QStringLiteral("\"Todas as parametrizacoes relacionadas neste relatorio sao "),
        QStringLiteral(" de configuracao inacessivel ao usuario do PAF-ECF. A "),
        QStringLiteral("ativacao ou nao destes parametros e determinada"),
        QStringLiteral("pela unidade federada e somente pode ser feita pela"),
        QStringLiteral("unidade federada e somente pode ser feita pela intervencao"),
        QStringLiteral("da empresa desenvolvedora do PAF-ECF"),
        separador,
        QStringLiteral("PARAMETROS DE CONFIGURACAO"),
        separador,
        QStringLiteral("IDENTIFICACAO E CARACTERISTICAS DO PROGRAMA APLI"),
        QStringLiteral("CATIVO FISCAL"),
        separador,
        QStringLiteral("Nome Comercial : VENDRAL"),
        QStringLiteral("Versao : ZEPH7"),
        QStringLiteral("Sistema Operacional : Windows"),
        QStringLiteral("Gerenciador de Banco de Dados : Firebird"),
        separador,
        QStringLiteral("Funcionalidades"),
        separador,
        QStringLiteral("Tipo de Funcionamento : Stand Alone"),
        QStringLiteral("Tipo de Desenvolvimento : Comercializavel"),
        QStringLiteral("Integracao do PAF-ECF : Retaguarda"),
        separador,
        QStringLiteral("Parametros para nao concomitancia"),
        separador,
        QStringLiteral("Pre-venda : Sim"),
        QStringLiteral("Dav por ECF : Nao"),
        QStringLiteral("Dav por Impressora Nao-Fiscal : Nao"),
        QStringLiteral("Dav-OS : Nao"),
        separador,
        QStringLiteral("Aplicacoes Especiais"),
        separador,
        QStringLiteral("Requisito XVII - Item 4 "),
        QStringLiteral("Baixa de Estoque Atraves de Indice Tecnico de"),
        QStringLiteral("producao : Nao"),
        QStringLiteral("  "),
        QStringLiteral("Requisito XXXII a XXXVI"),
        QStringLiteral("Posto Revendedor de combustiveis : Nao"),
        QStringLiteral("  "),
        QStringLiteral("Requisito XXXVII a XXXIX"),
        QStringLiteral("Bar, Restaurante e Similar, e Controle de "),
        QStringLiteral("Conta de Clientes : Nao "),
        QStringLiteral("Requisito XL "),
        QStringLiteral("Farmacia de Manipulacao: Nao "),
        QStringLiteral("  "),
        QStringLiteral("Requisito XLI"),
        QStringLiteral("Dav-Os (Oficina de Conserto) - (Parametro) : Nao "),
        QStringLiteral("Requisito XLI-A"),
        QStringLiteral("Substituicao do termo Dav-Os  por \"conta "),
        QStringLiteral("de Cliente \" : Nao"),
        QStringLiteral("Requisito XLII"),
        QStringLiteral("Transporte de Passageiros : Nao"),
        QStringLiteral("Requisito XLIV"),
        QStringLiteral("Posto de Pedagio : Nao"),
        separador,
        QStringLiteral("Requisito IV - Item 2 "),
        QStringLiteral("Realizar Registro de Pre-venda : Sim"),
        QStringLiteral(" "),
        QStringLiteral("Requisito IV - Item 3"),
        QStringLiteral("Emitir Dav Impresso em equipamento Nao-"),
        QStringLiteral("Fiscal : Nao"),
        QStringLiteral("Requisito IV - Item 4"),
        QStringLiteral("Emitir Dav Impresso no ECF como"),
        QStringLiteral("Relatorio Gerencial : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito VIII-A - Item 2"),
        QStringLiteral("Minas Legal : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito VIII-A - Item 3"),
        QStringLiteral("Cupom Mania : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito XVIII - Item 1 - Alinea A"),
        QStringLiteral("Consulta de Precos-Totalizacao dos Valores"),
        QStringLiteral("da lista de Itens : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito XVIII - Item 1 - Alinea B"),
        QStringLiteral("Consulta de Precos-Transformacao das "),
        QStringLiteral("Informacoes digitadas em Registros"),
        QStringLiteral("de Pre-Venda : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito XVIII - Item 1 - Alinea C"),
        QStringLiteral("Consulta de Precos-Transformacao das "),
        QStringLiteral("Informacoes Digitadas em Registros"),
        QStringLiteral("de DAV : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito XXII - Item 7 - Alinea B"),
        QStringLiteral("Nao coicidencia do GT-Recomposicao do GT no "),
        QStringLiteral("Arquivo auxiliar Criptografado no caso "),
        QStringLiteral("de Incremento do CRO : Nao"),
        QStringLiteral(" "),
        QStringLiteral("Requisito XXXVI-A - Item 1"),
        QStringLiteral(""),
        QStringLiteral("Impede Registro de Venda"),
        QStringLiteral("ou emissao de cupom fiscal quando detectar"),
        QStringLiteral("Estoque zero ou negativo : Sim"),
        QStringLiteral(""),
        QStringLiteral("Requisito XXXIX Item 1"),
        QStringLiteral(""),
        QStringLiteral("Bar, Restaurante e similiar- Impressora"),
        QStringLiteral("Nao Fiscal Instalada nos ambientes "),
        QStringLiteral("de producao: Nao"),
    };
}

QStringList imprimeParametrosConfiguracao()
{
    QStringList listadas;
    // Another printer is no error: the result is empty and no message appears. A Bematech printer
    // whose library is not available does show one, just below.
    if (DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() != ImpressoraBematech)
        return listadas;
    Ecf::BematechApi *api = bematech();
    if (!api) {
        Dialogs::error(QStringLiteral("Erro de comunicação!"), QStringLiteral("ERRO"));
        return listadas;
    }
    for (const QString &linha : linhasParametrosConfiguracao()) {
        const QString impressa = CompletaTexto(linha, LarguraRelatorioGerencial, QStringLiteral(" "));
        // The return code is checked for each line, but the loop does not stop on it. The encoded
        // bytes are a temporary that lives until the call ends, so the pointer stays valid for the
        // library.
        VerificaRetornoBematech(api->Bematech_FI_RelatorioGerencial(TextoWindows1252(impressa).constData()));
        // The list receives the line as written, not the 48-character version, and also when the
        // printer refused it.
        listadas << linha;
    }
    // The report is closed once, after the last line, even if some lines were refused; otherwise
    // it would stay open on the printer.
    VerificaRetornoBematech(api->Bematech_FI_FechaRelatorioGerencial());
    return listadas;
}

QString avisoIndiceTecnico()
{
    // The telephone and the contact come from the same constants as contatoSuporte(), so a change
    // to them reaches this notice and the blocking messages together.
    return QStringLiteral("SISTEMA [VENDRAL]  ->  A V I S O:  SOBRE TABELA DE INDICE TÉCNICO DE PRODUÇÃO !!! \n"
                          "Este PAF-ECF não executa funções de baixa de estoque com base em índices técnicos de produção,\n"
                          "não podendo ser utilizando por estabelecimento que necessite deste recurso.\n"
                          "Em caso de dúvidas entre em contato com o Suporte pelo Fone: ")
           + FoneSuporte + QStringLiteral("\nAtenciosamente, ") + ContatoSuporte + QStringLiteral(". ");
}

} // namespace Pdv
