#pragma once
// A stand-in card-payment manager for training and tests. It watches the
// request folders of the managers, takes each request "INTPOS.001" it finds
// (removing it, as a manager does), acknowledges it with "INTPOS.STS" and
// answers "INTPOS.001" in the response folder according to the scenario;
// confirmations (CNF) and cancellations (NCN) are logged and not answered.
//
// Answers are written under a temporary name and renamed, so that the till
// never reads half of one.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace TefSim {

enum class Cenario {
    Aprova,      // receipt lines and the approval message
    Recusa,      // the refusal message, no receipt
    Silencio,    // nothing at all: the manager is not running
    SoStatus,    // the acknowledgement but never an answer
    SemMensagem, // receipt lines but no message (field 030)
};
// "aprova", "recusa", "silencio", "so-status", "sem-mensagem".
bool cenarioDoNome(const QString &nome, Cenario *c);

// One manager installation: its name in the log, its folders (ending with
// "/") and the network name it answers in field 010.
struct Gerenciador {
    QString nome;
    QString req, resp;
    QString rede;
};

// A request as it arrived.
struct Recebido {
    QString gerenciador;
    QString tipo;     // ATV, ADM, CRT, CNF, NCN
    QByteArray bytes; // the file as read
};

class Simulador {
public:
    explicit Simulador(QList<Gerenciador> gerenciadores, QString arquivoLog = QString());

    Cenario cenario = Cenario::Aprova;
    // The receipt lines of an approved card sale and of the management
    // report.
    QStringList comprovante{QStringLiteral("      COMPROVANTE DE VENDA - CREDITO"),
                            QStringLiteral("ESTABELECIMENTO: LOJA DE TREINAMENTO"),
                            QStringLiteral("VALOR: R$ %VALOR%   NSU: %NSU%"),
                            QStringLiteral("        TRANSACAO AUTORIZADA")};
    QStringList relatorio{QStringLiteral("   RELATORIO DO GERENCIADOR"), QStringLiteral("TRANSACOES DO DIA: %NSU%")};
    QString mensagemAprovada = QStringLiteral("TRANSACAO APROVADA");
    QString mensagemRecusada = QStringLiteral("TRANSACAO NAO AUTORIZADA");
    QString parcelas = QStringLiteral("1");

    // Answers every request waiting in the request folders; returns how
    // many it took.
    int processa();

    const QList<Recebido> &recebidos() const { return m_recebidos; }
    QList<Recebido> recebidos(const QString &tipo) const;

private:
    void responde(const Gerenciador &g, const QString &tipo, const QStringList &linhas);
    void registra(const Gerenciador &g, const QString &tipo, const QByteArray &bytes);

    QList<Gerenciador> m_gerenciadores;
    QString m_log;
    QList<Recebido> m_recebidos;
    int m_nsu = 0;
};

// Why a manager cannot be run: its request and response folders are one
// folder, where it would take its own answer for a request (naming the two
// keys of "Confp.ini"); empty when it can.
QString recusaPastasIguais(const Gerenciador &g);

// The four managers of the eight folder texts of "Confp.ini" section TEF
// (TEF_DIAL, CREDI_SHOP, HIPER, TECBAN; Windows paths mapped as the till
// maps them), answering REDECARD, CSHOP, HCard and TECBAN.
QList<Gerenciador> gerenciadoresDe(const QStringList &pastasTef);

} // namespace TefSim
