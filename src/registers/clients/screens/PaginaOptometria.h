#pragma once
// The client register's "Optometria" page: the evaluation, the order ticket
// and the technicians. One edit per column and page; the pages showing one
// column keep each other in step. What is typed during the register's edit
// is stored with the register's save; the print buttons store it at once.
// Only the columns typed since the page was read are written, so a value
// the page did not show is never written back over what is stored.
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class PaginaOptometria : public QWidget {
    Q_OBJECT
public:
    // `cliente` gives the client shown (null when none).
    PaginaOptometria(std::function<QVariant()> cliente, QWidget *parent);

    QTabWidget *PageControl3;
    QWidget *TabSheet8, *TabSheet9, *TabSheet10;
    QComboBox *DBLookupComboBox1;
    QPushButton *BitBtn17, *BitBtn21, *BitBtn20, *BitBtn18, *BitBtn16, *BitBtn19;
    QLineEdit *EditNomeTecnico, *EditConselhoTecnico;
    QPushButton *BtnNovoTecnico, *BtnGravarTecnico, *BtnVoltarTecnico;

    // The edit of `coluna` on page `pagina` ("Avaliação" first, then
    // "Recibo"); null when the page has none.
    QLineEdit *campo(const QString &coluna, int pagina = 0) const;

    // The stored prescription of the client shown (empty when none). While
    // a save is under way (between preparaGravacao and gravaPendente or
    // descartaPendente) the page keeps showing the row being saved.
    void carrega();
    // Before the register's save: what was typed since it was read is kept
    // for after the save; false (with the reason shown) when a date or an
    // amount cannot be read.
    bool preparaGravacao();
    // After the register's save: what preparaGravacao kept is stored and
    // the page shows the stored row.
    void gravaPendente();
    // The register's save ended without storing the client: what was kept
    // is dropped (what was typed stays on the page, still to be saved).
    void descartaPendente();
    void habilitaImpressao(bool sim);

    // 0 the evaluation, 1 the evaluation with the ticket, 2 the ticket.
    void imprime(int tipo);

signals:
    // "&Voltar": back to the client's data.
    void voltar();

private:
    QLineEdit *novoCampo(const QString &coluna, QWidget *parent, const QString &prefixo);
    void montaAvaliacao();
    void montaRecibo();
    void montaTecnicos();
    // The columns typed since the page was read, as typed, or nothing (with
    // the reason shown).
    std::optional<QVariantMap> valores();
    bool grava(const QVariantMap &valores);

    std::function<QVariant()> m_cliente;
    QHash<QString, QList<QLineEdit *>> m_campos;
    std::optional<QVariantMap> m_pendente;
    QSet<QString> m_alteradas; // columns typed since the page was read
};
