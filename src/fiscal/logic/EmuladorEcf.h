#pragma once
// The fiscal printer the point of sale talks to. No device driver is
// written: one emulated printer, kept in the till's folder, serves the five
// vendor interfaces (BematechApi, DarumaApi, ElginApi, SwedaSerialApi,
// Dllg2Api), each of which turns its calls into the commands below and the
// outcome into its own result codes and status bytes.
//
// The printer is split by job: this class is the device (its commands and
// their order, the day, the counters, its clock); EstadoEcf.h what it
// keeps; MemoriaEcf.h the memory file; BobinaEcf.h the paper roll;
// FalhasEcf.h the faults set from outside; LeiauteEcf.h each vendor's paper;
// Registros60.h the type-60 data of its fiscal memory.
//
// Files in the printer's folder:
//   ecf_memoria.dat  the printer's memory, replaced whole after every
//                    command (a program killed in the middle of a coupon
//                    finds it open, with its items, on restart);
//   bobina.txt       the printed paper, written after the memory;
//   ecf.lock         held while a program drives the printer, so that two
//                    programs never drive the same one;
//   ecf_falhas.json  faults set for tests and training (ecfctl), read
//                    before every command.
// A folder (that exists) whose memory is missing or damaged holds a printer
// in error: every command is refused, and the reason names the file. Only
// cria (ecfctl PASTA cria) makes a new printer.
#include "fiscal/logic/BobinaEcf.h"
#include "fiscal/logic/EstadoEcf.h"
#include "fiscal/logic/FalhasEcf.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLockFile;

namespace Ecf {

class Leiaute;

class EmuladorEcf {
public:
    // `pasta` is the printer's folder.
    explicit EmuladorEcf(const QString &pasta);
    ~EmuladorEcf();
    EmuladorEcf(const EmuladorEcf &) = delete;
    EmuladorEcf &operator=(const EmuladorEcf &) = delete;

    // Makes a new printer of `fabricante` in the folder (made when missing)
    // and takes it. Refused when the folder holds a printer whose memory
    // reads, or another program holds it; a damaged memory and the old
    // roll are moved aside, never deleted. `modelo` (up to 20 characters)
    // replaces the vendor's usual model, e.g. an older Bematech "MP20FI".
    bool cria(Fabricante fabricante, const QString &serie = QString(), QString *erro = nullptr,
              const QString &modelo = QString());
    // Takes the printer of the folder (lock) and reads its memory. False,
    // with the reason, when another program holds it (every command then
    // answers SemComunicacao), or when the memory is missing or damaged:
    // the printer is then in error (every command answers ErroImpressora,
    // erroMemoria() names the file) until a new one is made. A folder that
    // does not exist holds no printer at all: it answers as one that is off.
    bool abre(QString *erro = nullptr);
    bool aberto() const { return m_aberto; }
    void fecha();
    // Reads the memory without taking the printer (for looking only: every
    // command answers SemComunicacao). False, with the reason, when the
    // folder has no printer or its memory cannot be read.
    bool le(QString *erro = nullptr);
    // Whether the folder has a printer's memory (readable or not).
    static bool temImpressora(const QString &pasta);
    // A roll that does not match the memory made again from what the memory
    // holds: the text of its last command only (what was printed before is
    // not kept in it). The damaged roll is moved aside, never deleted, to
    // `afastada`. Refused when another program holds the printer or its
    // memory does not read.
    bool refazBobina(QString *erro = nullptr, QString *afastada = nullptr);

    const QString &pasta() const { return m_pasta; }
    const Estado &estado() const { return m_estado; }
    Fabricante fabricante() const { return m_estado.id.fabricante; }
    // Why the printer is in error for its memory; empty when it is not.
    const QString &erroMemoria() const { return m_erroMemoria; }

    // The printer's own clock (its moment at the last command plus the
    // running time since, RelogioEcf.h): setting the computer's clock never
    // moves it; the faults set it (ecfctl PASTA relogio).
    QDateTime agora() const;
    QDate hoje() const { return agora().date(); }
    // Sets the printer's clock (kept in its memory at once); only the
    // program that holds the printer may, others go through the faults.
    bool acertaRelogio(const QDateTime &momento);
    bool zPendente() const;
    bool diaEncerrado() const;

    // Faults, reread from the folder when the file changed.
    const Falhas &falhas();
    bool gravaFalhas(const Falhas &f, QString *erro = nullptr);
    // Takes the one-shot result set for `chamada`, if any.
    std::optional<int> resultadoForcado(const QString &chamada);

    // Result of the last command, and the lasting conditions.
    Falha ultimaFalha() const { return m_ultima; }
    // The text of the last command's outcome (the memory's error, naming
    // its file, when that is why).
    QString textoUltimaFalha() const;
    bool semPapel() const { return m_falhas.atuais().semPapel; }
    bool poucoPapel() const { return m_falhas.atuais().poucoPapel; }
    bool emErro() const { return m_falhas.atuais().erro || !m_erroMemoria.isEmpty(); }
    bool nak() const { return m_ultimaNak; }

    // Status query: answers like a command without printing (off, busy,
    // in error).
    Falha consulta();

    // Coupon.
    Falha abreCupom(const QString &documento, const QString &nome = QString(),
                    const QString &endereco = QString());
    Falha vendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                    const QString &quantidade, const QString &preco, const QString &unidade,
                    const QString &desconto = QString());
    Falha cancelaItem(int numero);
    // Discount (negative `valor` of an increase is not accepted: use the flag).
    Falha totaliza(bool desconto, Dinheiro valor);
    Falha efetuaPagamento(const QString &forma, Dinheiro valor, const QString &descricao = QString());
    Falha terminaFechamento(const QString &rodape);
    // Cancels the open coupon, or else the last coupon when nothing else was
    // issued after it.
    Falha cancelaCupom();

    // Non-fiscal documents.
    Falha abreVinculado(const QString &forma, Dinheiro valor, const QString &coo);
    Falha usaVinculado(const QString &texto);
    Falha fechaVinculado();
    // The paper cut (Bematech's guillotine): a marked line on the journal.
    Falha guilhotina();
    Falha linhaRelatorio(const QString &texto);
    Falha fechaRelatorio();
    Falha sangria(Dinheiro valor);
    Falha suprimento(Dinheiro valor, const QString &forma);
    Falha acionaGaveta();

    // Readings.
    // Printed, or (with `texto`) sent back as text without a document.
    Falha leituraX(QStringList *texto = nullptr);
    Falha reducaoZ();
    // Fiscal memory by movement dates or by CRZ; the text of the reading is
    // printed on the journal or returned in `texto`.
    Falha leituraMemoriaFiscal(QDate de, QDate ate, int crzDe, int crzAte, bool porData,
                               bool simplificada, QStringList *texto);

    // Amount texts as the vendors send them ("1234,56", "12,500", "R$ 1.234,56").
    static std::optional<qint64> milesimos(const QString &texto);
    static std::optional<Dinheiro> valor(const QString &texto);

    // The reversible enciphering of the grand total and the serial (letters
    // only, so never all digits).
    static QString cifra(const QString &texto);
    static QString decifra(const QString &texto);

    // Result files.
    // Sintegra type-60 lines of the reductions in [de, ate] (60M then its 60A).
    QStringList linhasSintegra60(QDate de, QDate ate) const;
    // The 60M / 60A report of the last reduction, as the Bematech library
    // writes it (labels from column 1, values ending at column 52).
    QStringList relatorio60Mestre() const;
    QStringList relatorio60Analitico() const;
    // Writes lines to a file in Windows-1252 with CR LF, atomically.
    static bool escreveArquivo(const QString &caminho, const QStringList &linhas);

    // The journal's lines (for ecfctl and tests).
    QStringList bobina() const;

private:
    bool carrega(QString *erro);
    Falha inicio(bool fiscal, bool aceitaDocumentoAberto = false);
    Falha fim(Falha f);
    bool salva(QString *erro = nullptr);
    void ancoraRelogio();
    bool aplicaRelogio();
    void imprime(const QStringList &linhas);
    void iniciaMovimento();
    // Ends the open report or card voucher (`documento`) with its rule line.
    Falha fechaNaoFiscal(Estado::Documento documento);
    // A cash-out or cash-in voucher of `valor`, added to the day's
    // `somaDia`, printed with `rotulo`.
    Falha comprovanteNaoFiscal(Dinheiro valor, Dinheiro &somaDia, const QString &rotulo);
    const Leiaute &leiaute() const;
    QStringList cabecalho(const QString &titulo) const;
    int largura() const;
    std::optional<QString> totalizadorDe(const QString &aliquota) const;
    std::optional<QString> formaDe(const QString &forma) const;
    QStringList textoTotais(const QString &titulo) const;

    QString m_pasta;
    Estado m_estado;
    Estado m_antes;              // the memory before the command being run
    QStringList m_impressao;     // what the command being run prints
    bool m_aberto = false;
    QString m_erroMemoria;
    std::unique_ptr<QLockFile> m_trava;
    ArquivoFalhas m_falhas;
    Bobina m_bobina;
    Falha m_ultima = Falha::Nenhuma;
    bool m_ultimaNak = false;
};

} // namespace Ecf
