// The fiscal menu's readings: X reading, complete and simplified readings
// of the fiscal memory, the MFD mirror and the MFD file.
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/MfdEcf.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <exception>

// The readings' own helpers (a named namespace: the screens build as one unit).
namespace Lm {

const QString TituloErro = QStringLiteral("ERRO");
// Said by the X reading, the fiscal-memory readings and the MFD readings when the configured
// printer type has no branch of its own there.
const QString TextoSemLeitura =
    QStringLiteral("Esta leitura não está disponível para a impressora fiscal configurada neste caixa.");

// One clock for all the readings, built on first use and kept until the program ends. Callers see
// only the Ecf::Delay interface.
Ecf::Delay &espera()
{
    static Ecf::DelayRelogio relogio;
    return relogio;
}

int tipoImpressora()
{
    return DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
}

// The first 15 characters of the printer's serial as registered.
QString serieRegistrada()
{
    return DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().left(15);
}

// The serial as a part of a file name.
QString serieNome()
{
    return Pdv::letrasEDigitos(serieRegistrada());
}

// "yyyymmdd_hhnnss" from the clock.
QString carimbo()
{
    // The clock is read once, so both halves belong to the same instant; two reads around midnight
    // could join the old day to the new time. Hours run from 00 to 23: ten past two in the
    // afternoon ends in "_141000".
    const QDateTime agora = Clock::now();
    return agora.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + agora.toString(QStringLiteral("hhmmss"));
}

// The public key the Bematech calls take. The private half never leaves its
// key file: the program signs the files itself once the library wrote them.
QByteArray chavePublica()
{
    return Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT FIRST 1 CHAVE_PUBLICA FROM NEXT")).toString().toLatin1();
}

QString nativo(const QString &caminho)
{
    // Meant for messages and labels. The paths given to QFile and to the printer library stay as
    // they were built.
    return QDir::toNativeSeparators(caminho);
}

void erroComunicacao()
{
    Dialogs::show(Pdv::TextoErroComunicacao, TituloErro);
}

void statusEstendido(Ecf::BematechApi &api)
{
    int ack = 0, st1 = 0, st2 = 0, st3 = 0;
    // The extended return has to be switched on before the status is read, since st3 belongs to
    // it. The values are fetched and dropped; the readings judge success by the return of their
    // own call.
    api.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
}

QString modeloBematech(Ecf::BematechApi &api, int *resultado)
{
    // Zeroed, with room for 10 characters and the terminator, so an unanswered call yields an
    // empty model. The call's return goes out through resultado, which must not be null.
    char modelo[11] = {};
    *resultado = api.Bematech_FI_ModeloImpressora(modelo);
    return QString::fromLatin1(modelo).trimmed();
}

// The model check of the mirror and the MFD file; false (said) when the
// printer does not answer or has no MFD.
bool modeloComMfd(Ecf::BematechApi &api)
{
    int r = 0;
    const QString modelo = modeloBematech(api, &r);
    // The return is tested before the model, because a failed call leaves no model worth judging.
    // 1 means the command was accepted.
    if (r != 1) {
        erroComunicacao();
        return false;
    }
    if (Pdv::bematechSemMfd(modelo)) {
        Dialogs::show(Pdv::TextoModeloSemSuporte, TituloErro);
        return false;
    }
    return true;
}

} // namespace Lm

// ------------------------------------------------------------ Leitura X

void TFrmVendralPed::Button1Click()
{
    // On a Bematech the X reading is only issued after the stored grand total and serial have been
    // matched with the printer's; any mismatch blocks the register. The Daruma and Elgin branches
    // go straight to their libraries.
    if (!prologoAcao())
        return;
    Label5->setText(TextoRepouso);
    Memo1->clear();
    Label5->setText(TextoAguarde);
    Label_Local_Grava->setText(Pdv::localGravacao());
    repinta();
    const int tipo = Lm::tipoImpressora();
    Pdv::EstadoPdv &pdv = Pdv::estadoPdv();
    if (tipo == Pdv::ImpressoraBematech) {
        Ecf::BematechApi *api = Pdv::bematech();
        // Common exit of the failed checks: tells the user, sets the shared BloqueioFiscal to
        // "SIM" and puts the label back to rest. It returns void, so "return bloqueia(...)" also
        // leaves the method and the final label reset is not needed.
        auto bloqueia = [&](const QString &mensagem) {
            Dialogs::show(mensagem);
            pdv.BloqueioFiscal = QStringLiteral("SIM");
            Label5->setText(TextoRepouso);
        };
        const QString gtGuardado = DM->parametro(QStringLiteral("R1_PAF_GT")).toString().trimmed();
        const QString serieGuardada = DM->parametro(QStringLiteral("ECF_NUMERO_FABRICACAO")).toString().trimmed();
        // The stored values are looked at before the printer is used. A missing one is treated
        // like a different one and blocks as well.
        if (gtGuardado.isEmpty())
            return bloqueia(Pdv::mensagemGtDiferente());
        if (serieGuardada.isEmpty())
            return bloqueia(Pdv::mensagemSerieDiferente());
        if (!api)
            return bloqueia(Pdv::mensagemImpressoraSemResposta());
        Lm::espera().pausa(100);
        // Both buffers are zeroed and one byte longer than the text they are to take: 21
        // characters here, 18 for the printer's own total.
        char gtDecifrado[22] = {};
        api->Bematech_FI_GrandeTotalDescriptografado(gtGuardado.toLatin1().constData(), gtDecifrado);
        Lm::espera().pausa(100);
        char gtImpressora[19] = {};
        api->Bematech_FI_GrandeTotal(gtImpressora);
        bool okA = false, okB = false;
        // Compared as numbers, so leading zeros do not matter: "000000000000012345" equals
        // "12345". An 18-digit total fits in 64 bits.
        const qint64 a = QString::fromLatin1(gtDecifrado).trimmed().toLongLong(&okA);
        const qint64 b = QString::fromLatin1(gtImpressora).trimmed().toLongLong(&okB);
        // The flags are needed because a failed conversion gives 0: two unreadable totals would
        // otherwise compare as equal.
        if (!okA || !okB || a != b)
            return bloqueia(Pdv::mensagemGtDiferente());
        Lm::espera().pausa(100);
        char serie[17] = {};
        // Sixteen blanks for the library to write over; the seventeenth byte keeps the zero of the
        // initialiser and ends the string. Blanks left over go away with trimmed() below.
        std::memset(serie, ' ', 16);
        api->Bematech_FI_NumeroSerieCriptografado(serie);
        Lm::espera().pausa(100);
        if (QString::fromLatin1(serie).trimmed() != serieGuardada)
            return bloqueia(Pdv::mensagemSerieDiferente());
        int r = 0;
        const QString modelo = Lm::modeloBematech(*api, &r);
        // RadioButton2 sends the reading to the printer's paper; otherwise it is fetched over the
        // serial port.
        r = RadioButton2->isChecked() ? api->Bematech_FI_LeituraX() : api->Bematech_FI_LeituraXSerial();
        if (r == 1) {
            // These two models are asked for the three-value status; the others get the extended
            // one, which has a fourth value.
            if (modelo == QLatin1String("MP20FI") || modelo == QLatin1String("MP40FI")) {
                int ack = 0, st1 = 0, st2 = 0;
                api->Bematech_FI_RetornoImpressora(ack, st1, st2);
            } else {
                Lm::statusEstendido(*api);
            }
        } else {
            Lm::erroComunicacao();
        }
    } else if (tipo == Pdv::ImpressoraDaruma) {
        // With no library at hand the reading is skipped, and the label is still put back at the
        // end of the method.
        if (Ecf::DarumaApi *api = Pdv::darumaLeituras()) {
            Ecf::AcessoDaruma daruma(*api);
            daruma.RetornoDaruma = api->Daruma_FI_LeituraX();
            daruma.DarumaAnalisaRetorno();
        }
    } else if (tipo == Pdv::ImpressoraElgin) {
        if (Ecf::ElginApi *api = Pdv::elginLeituras()) {
            Ecf::AcessoElgin elgin(*api);
            // The port is closed and then opened again, and the order matters: the tests stop at
            // the first failure, so the user is asked only once the port has opened.
            if (elgin.ElginAnalisaRetorno(elgin.ElginFechaPortaSerial())
                && elgin.ElginAnalisaRetorno(elgin.ElginAbrePortaSerial())
                && Dialogs::ask(Pdv::PerguntaLeituraX, QStringLiteral("Leitura X"))) {
                try {
                    elgin.ElginAnalisaRetorno(elgin.ElginLeituraX());
                } catch (const std::exception &) {
                    // An exception from the reading or from its analysis ends here: the port is
                    // closed and nothing is passed on to the click handler's caller.
                    elgin.ElginAnalisaRetorno(elgin.ElginFechaPortaSerial());
                }
            }
        }
    } else {
        Dialogs::show(Lm::TextoSemLeitura);
    }
    Label5->setText(TextoRepouso);
}

// ------------------------------------------------- fiscal-memory readings

void TFrmVendralPed::Button2Click()
{
    leituraMemoriaFiscal(true);
}

void TFrmVendralPed::Button3Click()
{
    leituraMemoriaFiscal(false);
}

// Serves both buttons; completa picks the caption, the file prefix and the "c" or "s" flag.
// RadioButton3 chooses between dates and reductions, and on a Bematech RadioButton1 chooses
// between a file and paper.
void TFrmVendralPed::leituraMemoriaFiscal(bool completa)
{
    if (!prologoAcao())
        return;
    Label5->setText(TextoRepouso);
    Memo1->clear();
    repinta();
    Label_Local_Grava->setText(Pdv::localGravacao());
    const bool porData = RadioButton3->isChecked();
    // Checked while the label is still at rest and before the printer is used, so a refusal needs
    // no clean-up.
    if (!intervaloValido(Edit1, Edit2, porData))
        return;
    const QString inicio = Edit1->text().trimmed();
    const QString fim = Edit2->text().trimmed();
    const QString sigla = completa ? QStringLiteral("LMFC") : QStringLiteral("LMFS");
    const QString caption = completa ? QStringLiteral("Memoria Fiscal Completa [LMFC]-")
                                     : QStringLiteral("Memoria Fiscal Simplificada [LMFS]-");
    QPushButton *botao = completa ? Button2 : Button3;
    const QByteArray flag = completa ? "c" : "s";
    // Named locals on purpose: the library gets raw pointers into these arrays, which must outlive
    // the calls below.
    const QByteArray de = inicio.toLatin1(), ate = fim.toLatin1();
    Label5->setText(TextoAguarde);
    repinta();
    const int tipo = Lm::tipoImpressora();

    if (tipo == Pdv::ImpressoraBematech) {
        Ecf::BematechApi *api = Pdv::bematech();
        if (!api) {
            Lm::erroComunicacao();
            Label5->setText(TextoRepouso);
            return;
        }
        if (completa)
            Lm::espera().pausa(100);
        if (RadioButton1->isChecked()) {
            // The binary download of the whole fiscal memory first.
            Label5->setText(QStringLiteral("Aguarde Arquivo Binário MF "));
            const QString binario = Pdv::pastaMfd() + QStringLiteral("MF") + Lm::serieNome() + QLatin1Char('_') + Lm::carimbo()
                                    + QStringLiteral(".TXT");
            Pdv::ArquivoEAD() = binario;
            // A return of 1 is not enough, the file must also be on disk. A failed download is
            // told to the user but does not stop the text reading that follows.
            if (api->Bematech_FI_DownloadMF(binario.toLocal8Bit().constData()) == 1 && QFile::exists(binario))
                Dialogs::show(QStringLiteral("Local Arquivo MF Binário:  ") + Lm::nativo(binario));
            else
                Dialogs::show(QStringLiteral("O Arquivo MF Binário não foi gerado pela impressora."), Lm::TituloErro);
            // A result file left by an earlier reading is not this one's.
            const QString retorno = Pdv::pastaMfd() + QStringLiteral("RETORNO.TXT");
            QFile::remove(retorno);
            const QByteArray publica = Lm::chavePublica();
            int r;
            if (porData) {
                botao->setText(caption + QStringLiteral("AD"));
                r = api->Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(de.constData(), ate.constData(),
                                                                         flag.constData(), publica.constData(), "");
            } else {
                botao->setText(caption + QStringLiteral("AR"));
                r = api->Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(de.constData(), ate.constData(),
                                                                            flag.constData(), publica.constData(), "");
            }
            if (r != 1) {
                Lm::erroComunicacao();
                Label5->setText(TextoRepouso);
                return;
            }
            // Reached only when the reading was accepted; a refused one returned above without
            // looking for a result file.
            Lm::statusEstendido(*api);
            QStringList linhas;
            // The old RETORNO.TXT was deleted before the call, so a file found now comes from this
            // reading. If it cannot be read nothing is saved, and the memo stays as it was.
            if (!Pdv::leArquivoTexto(retorno, &linhas)) {
                Dialogs::show(Pdv::TextoRetornoAusente.arg(Lm::nativo(retorno)), Lm::TituloErro);
                Label5->setText(TextoRepouso);
                return;
            }
            Lm::espera().pausa(400);
            Memo1->clear();
            for (const QString &l : std::as_const(linhas))
                Memo1->appendPlainText(l);
            // The prefix keeps complete and simplified readings apart, and the time stamp
            // separates repeated runs. The stamp is taken anew, so it can be later than the one in
            // the binary's name.
            const QString nome = sigla + Lm::serieNome() + QLatin1Char('_') + Lm::carimbo() + QStringLiteral(".TXT");
            // The memo is filled first: gravaListagem is given a file name and no text. The saved
            // path is announced only if it reports success.
            const bool gravado = gravaListagem(nome);
            mostraGravacao(gravado);
            if (gravado)
                Dialogs::show(QStringLiteral("Local de Gravação Arquivo MFD:  ") + Lm::nativo(Pdv::pastaMfd() + nome));
            repinta();
            Lm::espera().pausa(400);
            return;
        }
        int r;
        if (porData) {
            botao->setText(caption + QStringLiteral("ID"));
            r = api->Bematech_FI_LeituraMemoriaFiscalDataMFD(de.constData(), ate.constData(), flag.constData());
        } else {
            botao->setText(caption + QStringLiteral("IR"));
            // The simplified reading asks for its kind; the complete one
            // is the printer's plain reading by reductions.
            r = completa ? api->Bematech_FI_LeituraMemoriaFiscalReducao(de.constData(), ate.constData())
                         : api->Bematech_FI_LeituraMemoriaFiscalReducaoMFD(de.constData(), ate.constData(),
                                                                           flag.constData());
        }
        if (r == 1) {
            Lm::statusEstendido(*api);
            Label_Local_Grava->setText(Pdv::localGravacao());
            Label5->setText(TextoRepouso);
            // This reading went to paper, so there is no text to list.
            Memo1->clear();
            repinta();
        } else {
            Lm::erroComunicacao();
            Label5->setText(TextoRepouso);
        }
        return;
    }

    if (tipo == Pdv::ImpressoraDaruma) {
        // Put to rest at once, so that each return in this branch leaves the label right.
        Label5->setText(TextoRepouso);
        // Its library prints the complete reading by dates, nothing else.
        if (!completa || !porData || !RadioButton2->isChecked()) {
            Dialogs::show(Pdv::TextoFuncaoDaruma);
            return;
        }
        if (Ecf::DarumaApi *api = Pdv::darumaLeituras()) {
            Ecf::AcessoDaruma daruma(*api);
            daruma.RetornoDaruma = api->Daruma_FI_LeituraMemoriaFiscalData(de.constData(), ate.constData());
            daruma.DarumaAnalisaRetorno();
        }
        return;
    }
    // Reached by printer types other than Bematech and Daruma; an Elgin, which does have an X
    // reading above, ends here too.
    Label5->setText(TextoRepouso);
    Dialogs::show(Lm::TextoSemLeitura);
}

// ------------------------------------------------------------ Espelho MFD

bool TFrmVendralPed::intervaloValido(QLineEdit *de, QLineEdit *ate, bool porData)
{
    // The tests go from coarse to fine: both ends present, both well formed, then in order. The
    // order test thus only gets values that passed the form test, and porData tells it which kind
    // they are. After each refusal the focus returns to the first edit.
    const QString inicio = de->text().trimmed();
    const QString fim = ate->text().trimmed();
    if (inicio.isEmpty() || fim.isEmpty()) {
        Dialogs::show(Pdv::TextoIntervaloVazio);
        de->setFocus();
        return false;
    }
    const bool valido = porData ? Pdv::dataDigitada(inicio) && Pdv::dataDigitada(fim)
                                : Pdv::numeroDigitado(inicio) && Pdv::numeroDigitado(fim);
    if (!valido) {
        Dialogs::show(Pdv::TextoIntervaloInvalido);
        de->setFocus();
        return false;
    }
    if (!Pdv::intervaloEmOrdem(inicio, fim, porData)) {
        Dialogs::show(Pdv::TextoIntervaloInvertido);
        de->setFocus();
        return false;
    }
    return true;
}

void TFrmVendralPed::Button4Click()
{
    // False asks for the mirror; Button5Click passes true for the MFD file.
    leituraMfd(false);
}

// Shared start of the mirror and the MFD file: it validates the interval, then hands over to the
// method for the configured printer, which must put Label5 right itself. Dates are recognised here
// by RadioButton5 while the Daruma methods ask RadioButton6, so the two must remain mutually
// exclusive.
void TFrmVendralPed::leituraMfd(bool arquivo)
{
    if (!prologoAcao())
        return;
    Label_Local_Grava->setText(Pdv::localGravacao());
    Label5->setText(TextoRepouso);
    Memo1->clear();
    repinta();
    if (!intervaloValido(Edit3, Edit4, RadioButton5->isChecked()))
        return;
    Label5->setText(TextoAguarde);
    if (arquivo)
        repinta();
    const int tipo = Lm::tipoImpressora();
    if (tipo == Pdv::ImpressoraBematech)
        return arquivo ? arquivoMfdBematech() : espelhoBematech();
    if (tipo == Pdv::ImpressoraDaruma)
        return arquivo ? arquivoMfdDaruma() : espelhoDaruma();
    Label5->setText(TextoRepouso);
    Dialogs::show(Lm::TextoSemLeitura);
}

void TFrmVendralPed::espelhoDaruma()
{
    // The place where the library's result is looked for: iniciaLeituraDaruma deletes what is
    // there and mostraArquivoDaruma reads it after the download. Both must get the same path.
    const QString resultado = Config::localPath(QStringLiteral("C:\\ARQUIVOSRetorno.TXT"));
    Ecf::DarumaApi *api = iniciaLeituraDaruma(resultado);
    if (!api)
        return;
    Ecf::AcessoDaruma daruma(*api);
    if (RadioButton6->isChecked()) {
        // Only the first number is used, since this mirror by COO covers a single document; the
        // call below gets it as both ends.
        const QByteArray coo = formataIntervalo(Pdv::seisDigitos).first;
        // Compared after formataIntervalo has rewritten both edits, so two spellings that
        // seisDigitos brings to the same form count as equal. A real difference does not stop the
        // reading: the user is told and the second edit takes the first one's value.
        if (Edit3->text() != Edit4->text()) {
            Dialogs::show(QStringLiteral("Você escolheu o relatório por COO, portanto, o intervalo incial deve ser "
                                         "igual ao intervalo final."));
            Edit4->setText(Edit3->text());
        }
        daruma.RetornoDaruma = api->Daruma_FIMFD_DownloadDaMFD(coo.constData(), coo.constData());
    } else {
        const auto [de, ate] = formataIntervalo(Pdv::dataBarras);
        daruma.RetornoDaruma = api->Daruma_FIMFD_DownloadDaMFD(de.constData(), ate.constData());
    }
    mostraArquivoDaruma(daruma, resultado, QStringLiteral("DARUMA_ESPELHO_MFD.TXT"), QStringLiteral("Espelho MFD não Gerado."),
                        QStringLiteral("Espelho MFD gerado com Sucesso."));
}

void TFrmVendralPed::espelhoBematech()
{
    // A null here needs no message: bematechComMfd has already told the user and reset the label.
    Ecf::BematechApi *api = bematechComMfd();
    if (!api)
        return;
    auto parte = [](const QString &t) { return Pdv::letrasEDigitos(t.left(4) + QStringLiteral("20") + t.mid(4, 2)); };
    const QString nome = QStringLiteral("ECF_ESP_MFD_") + Lm::serieNome() + QLatin1Char('_') + parte(Edit3->text().trimmed())
                         + QLatin1Char('_') + parte(Edit4->text().trimmed()) + QStringLiteral(".txt");
    const QString caminho = Pdv::pastaMfd() + nome;
    Pdv::ArquivoEAD() = caminho;
    // Removes an earlier mirror of the same name, so that a file found after the call is the new
    // one.
    QFile::remove(caminho);
    const QByteArray publica = Lm::chavePublica();
    const QByteArray arquivo = caminho.toLocal8Bit();
    int r;
    // The same call serves both kinds: "D" with dates rewritten by dataBarras20, "C" with the COO
    // numbers as typed.
    if (RadioButton5->isChecked()) {
        const QByteArray de = Pdv::dataBarras20(Edit3->text().trimmed()).toLatin1();
        const QByteArray ate = Pdv::dataBarras20(Edit4->text().trimmed()).toLatin1();
        r = api->Bematech_FI_EspelhoMFD(arquivo.constData(), de.constData(), ate.constData(), "D", "1",
                                        publica.constData(), "");
    } else {
        const QByteArray de = Edit3->text().trimmed().toLatin1(), ate = Edit4->text().trimmed().toLatin1();
        r = api->Bematech_FI_EspelhoMFD(arquivo.constData(), de.constData(), ate.constData(), "C", "1",
                                        publica.constData(), "");
    }
    Dialogs::show(Lm::nativo(caminho));
    Label5->setText(TextoRepouso);
    if (r != 1) {
        Lm::erroComunicacao();
        return;
    }
    QStringList linhas;
    // Read before the file is signed, so the memo shows the text as the library wrote it, without
    // what signing does to the file.
    if (!Pdv::leArquivoTexto(caminho, &linhas)) {
        Dialogs::show(Pdv::TextoRetornoAusente.arg(Lm::nativo(caminho)), Lm::TituloErro);
        return;
    }
    Lm::espera().pausa(400);
    // Signing is given the bare name, not the path. If it fails the mirror is deleted, so that no
    // unsigned file stays behind under this name.
    if (!Pdv::assinaArquivoMfd(nome)) {
        QFile::remove(caminho);
        mostraGravacao(false);
        return;
    }
    // The label names the mirror once it is written (an interval by date).
    if (RadioButton5->isChecked())
        Label_Local_Grava->setText(QStringLiteral("LOCAL: ") + Lm::nativo(caminho));
    Memo1->clear();
    for (const QString &l : std::as_const(linhas))
        Memo1->appendPlainText(l);
    Lm::espera().pausa(400);
}

// ------------------------------------------------------------ Arquivo MFD

void TFrmVendralPed::Button5Click()
{
    leituraMfd(true);
}

// Makes two files: a binary download of the MFD, then the text file that is renamed and signed.
// They are independent, so a failed download is reported and the text file is still attempted.
void TFrmVendralPed::arquivoMfdBematech()
{
    Ecf::BematechApi *api = bematechComMfd();
    if (!api)
        return;
    const bool porData = RadioButton5->isChecked();
    // These strings go both to the library and into the file name expected from it. Use them for
    // both, not the edits' text, or the file would be looked for under another name.
    const QString de = porData ? Pdv::dataBarras20(Edit3->text().trimmed()) : Edit3->text().trimmed();
    const QString ate = porData ? Pdv::dataBarras20(Edit4->text().trimmed()) : Edit4->text().trimmed();
    // The two library calls code the same choice differently: the download takes "1" for dates and
    // "2" for COO, the text file takes "D" and "C".
    const char *tipoDownload = porData ? "1" : "2";
    const char *tipo = porData ? "D" : "C";
    const QString texto = porData ? QStringLiteral("TIPO DE GERAÇÃO: POR DATA") : QStringLiteral("TIPO DE GERAÇÃO: POR COO");
    const QByteArray bde = de.toLatin1(), bate = ate.toLatin1();

    const QString binario =
        Pdv::pastaMfd() + QStringLiteral("MFD") + Lm::serieNome() + QLatin1Char('_') + Lm::carimbo() + QStringLiteral(".TXT");
    if (api->Bematech_FI_DownloadMFD(binario.toLocal8Bit().constData(), tipoDownload, bde.constData(), bate.constData(),
                                     "1")
            == 1
        && QFile::exists(binario)) {
        Label5->setText(QStringLiteral("Aguarde Arquivo Binário MFD "));
        Dialogs::show(QStringLiteral("Local Arquivo MFD Binário:  ") + Lm::nativo(binario));
    } else {
        Dialogs::show(QStringLiteral("O Arquivo MFD Binário não foi gerado pela impressora."), Lm::TituloErro);
    }

    // The library leaves the file under a name of its own (the printer's
    // serial and the interval as it was handed over); the shop keeps it
    // under the menu's name: "TDM", the registered serial, "97771_" and the
    // interval as typed. It is renamed, then signed.
    char serieEcf[21] = {};
    // The buffer holds 20 characters and a terminator. The serial read here serves the library's
    // file name, while the menu's own name uses the registered one.
    api->Bematech_FI_NumeroSerieMFD(serieEcf);
    const QString daBiblioteca =
        Pdv::pastaMfd() + Ecf::nomeAtoCotepeBematech(QString::fromLatin1(serieEcf).trimmed(), de, ate);
    const QString nome = QStringLiteral("TDM") + Lm::serieNome() + QStringLiteral("97771_")
                         + Pdv::letrasEDigitos(Edit3->text().trimmed()) + QLatin1Char('_')
                         + Pdv::letrasEDigitos(Edit4->text().trimmed()) + QStringLiteral(".txt");
    const QString cotepe = Pdv::pastaMfd() + nome;
    Pdv::ArquivoEAD() = cotepe;
    // Both old files have to go. A leftover under the library's name would pass for a new result,
    // and QFile::rename does not overwrite, so a leftover under the menu's name would make the
    // renaming fail.
    QFile::remove(daBiblioteca);
    QFile::remove(cotepe);
    const QByteArray publica = Lm::chavePublica();
    const int r = api->Bematech_FI_ArquivoMFD("", bde.constData(), bate.constData(), tipo, "01", 2,
                                              publica.constData(), "", 1);
    Label5->setText(TextoRepouso);
    repinta();
    if (r != 1) {
        Lm::erroComunicacao();
        return;
    }
    // An accepted call is not taken as proof of a file; without one there is nothing to rename or
    // sign.
    if (!QFile::exists(daBiblioteca)) {
        Dialogs::show(Pdv::TextoRetornoAusente.arg(Lm::nativo(daBiblioteca)), Lm::TituloErro);
        return;
    }
    // The names are compared first because renaming a file to its own name would fail, the target
    // being there already. When the renaming does fail, the library's file is deleted too, which
    // keeps the message's "nada foi gravado" true.
    if (daBiblioteca != cotepe && !QFile::rename(daBiblioteca, cotepe)) {
        QFile::remove(daBiblioteca);
        Dialogs::show(QStringLiteral("Não foi possível gravar o Arquivo MFD como \"%1\": nada foi gravado.")
                          .arg(Lm::nativo(cotepe)),
                      Lm::TituloErro);
        mostraGravacao(false);
        return;
    }
    // Comes after the renaming because signing goes by the menu's name. A file that could not be
    // signed is deleted, as with the mirror.
    if (!Pdv::assinaArquivoMfd(nome)) {
        QFile::remove(cotepe);
        mostraGravacao(false);
        return;
    }
    Label_Local_Grava->setText(QStringLiteral("LOCAL: ") + Lm::nativo(cotepe));
    Dialogs::show(QStringLiteral("Local de Gravação Arquivo MFD:  ") + Lm::nativo(cotepe));
    Lm::espera().pausa(400);
    // Unlike the mirror, the memo gets a short summary here and not the contents of the file.
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("ARQUIVO MFD GRAVADO COM SUCESSO: "));
    Memo1->appendPlainText(texto);
    Memo1->appendPlainText(QStringLiteral("Local do Arquivo MFD:  ") + Lm::nativo(cotepe));
}

void TFrmVendralPed::arquivoMfdDaruma()
{
    // Plays the same part as the mirror's result path: deleted before the call, read after it.
    const QString resultado = Config::localPath(QStringLiteral("C:\\ATOCOTEPE_DARUMA.TXT"));
    Ecf::DarumaApi *api = iniciaLeituraDaruma(resultado);
    if (!api)
        return;
    Label_Local_Grava->setText(Pdv::localGravacao());
    Ecf::AcessoDaruma daruma(*api);
    if (RadioButton6->isChecked()) {
        const auto [de, ate] = formataIntervalo(Pdv::seisDigitos);
        // The opposite of the mirror's rule: by COO this file needs two different numbers. Equal
        // ones are refused before the library is asked to generate anything, though the memo and
        // the old result file are already cleared.
        if (Edit3->text() == Edit4->text()) {
            Dialogs::show(QStringLiteral("Você escolheu o relatório por COO, portanto, os intervalos devem ser diferentes."));
            Label5->setText(TextoRepouso);
            Edit3->setFocus();
            return;
        }
        daruma.RetornoDaruma = api->Daruma_FIMFD_GerarAtoCotepePafCOO(de.constData(), ate.constData());
    } else {
        // The date format differs between the Daruma calls: data20 for this file, dataBarras for
        // the mirror.
        const auto [de, ate] = formataIntervalo(Pdv::data20);
        daruma.RetornoDaruma = api->Daruma_FIMFD_GerarAtoCotepePafData(de.constData(), ate.constData());
    }
    mostraArquivoDaruma(daruma, resultado, QStringLiteral("DARUMA_ARQUIVO_MFD.TXT"), QStringLiteral("Arquivo MFD não gerado"),
                        QStringLiteral("Arquivo MFD gerado com Sucesso."));
}

// Gives the Bematech library only if the printer answers and has an MFD. On null the user has been
// told and the label is at rest, so callers just return.
Ecf::BematechApi *TFrmVendralPed::bematechComMfd()
{
    Ecf::BematechApi *api = Pdv::bematech();
    if (!api || !Lm::modeloComMfd(*api)) {
        // modeloComMfd reports its own failures; only the missing library still needs a message,
        // which avoids showing two.
        if (!api)
            Lm::erroComunicacao();
        Label5->setText(TextoRepouso);
        return nullptr;
    }
    return api;
}

Ecf::DarumaApi *TFrmVendralPed::iniciaLeituraDaruma(const QString &resultado)
{
    Ecf::DarumaApi *api = Pdv::darumaLeituras();
    if (!api)
        return nullptr;
    Memo1->clear();
    // mostraArquivoDaruma takes the presence of this file as the sign of success, so an old one
    // must not survive into the new reading.
    QFile::remove(resultado);
    return api;
}

// Rewrites both edits in the form the library call needs and returns what they then hold, so the
// user sees what is sent. The arrays are separate copies: changing an edit later does not alter
// them.
std::pair<QByteArray, QByteArray> TFrmVendralPed::formataIntervalo(QString (*formato)(const QString &))
{
    Edit3->setText(formato(Edit3->text()));
    Edit4->setText(formato(Edit4->text()));
    return {Edit3->text().toLatin1(), Edit4->text().toLatin1()};
}

// Common end of both Daruma readings. The caller must have stored the call's return in
// RetornoDaruma, which is analysed first; whether the reading worked is then decided by the result
// file.
void TFrmVendralPed::mostraArquivoDaruma(Ecf::AcessoDaruma &daruma, const QString &resultado, const QString &nome,
                                         const QString &falhou, const QString &gerado)
{
    daruma.DarumaAnalisaRetorno();
    QStringList linhas;
    if (!Pdv::leArquivoTexto(resultado, &linhas)) {
        Label5->setText(falhou);
        Dialogs::show(Pdv::TextoArquivoNaoCriado);
        // The interval is cleared when there is no result and again after a success.
        Edit3->clear();
        Edit4->clear();
        return;
    }
    Lm::espera().pausa(400);
    Memo1->clear();
    for (const QString &l : std::as_const(linhas))
        Memo1->appendPlainText(l);
    // The lines are saved as a signed listing under the menu's fixed name, apart from the
    // library's result file. On failure the edits keep their interval, so the reading can be
    // repeated without typing it again.
    if (!Pdv::gravaListagemAssinada(nome, linhas)) {
        Label5->setText(falhou);
        return;
    }
    Label_Local_Grava->setText(Pdv::localGravacao() + nome);
    Label5->setText(gerado);
    // Shows the label's own text, so the dialog and the screen name the same path.
    Dialogs::show(Label_Local_Grava->text());
    Edit3->clear();
    Edit4->clear();
}
