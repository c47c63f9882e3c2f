#pragma once
// The lines of the sale screen: the line being entered (bar code, quantity,
// description, unit price, line total, the invoice's ICMS, IPI and line
// CFOP, the colour), the count of lines against the transaction's limit,
// the posting and deleting buttons, and the grid of the stored lines under
// them. It shows what the sale being edited (sales/document/logic/EdicaoVenda.h)
// holds and sends what is typed to it; the document, the header's state and
// the commands are the sale screen's (TFrmOrcamento), whose keys still reach
// these fields through its event filter.
#include "core/Recusa.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace Venda {
class EdicaoVenda;
struct Linha;
struct ResultadoLinha;
} // namespace Venda

class QAction;
class QComboBox;
class QEvent;
class QGroupBox;
class QLineEdit;
class QPushButton;
class FormularioVenda;
class PainelCabecalhoVenda;

// The fields of the line being entered, under their objectNames (the form
// shows them too).
struct ControlesItensVenda {
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *BtnLancaItem = nullptr, *BtnDevolveItem = nullptr, *BtnLancaItens = nullptr;
    QLineEdit *DBEdit19 = nullptr, *DBEdit18 = nullptr, *DBEdit20 = nullptr, *DBEdit21 = nullptr,
              *DBEdit22 = nullptr, *DBEdit1 = nullptr, *DBEdit30 = nullptr, *DBEditCFOPITEM = nullptr,
              *DBEdit31 = nullptr, *DBEdit32 = nullptr;
    QComboBox *DBComboBoxCor = nullptr;
    QComboBox *DBLookupComboBox9 = nullptr; // the unit of the line's product, shown only
    QAction *ExcluirItem = nullptr; // the grid's pop-up
};

class PainelItensVenda : public QWidget, public ControlesItensVenda {
    Q_OBJECT
public:
    // The header is read for the transaction's checks and sent the focus.
    PainelItensVenda(FormularioVenda &tela, Venda::EdicaoVenda &edicao, const PainelCabecalhoVenda &cabecalho);

    // The line fields open for typing (a document in edition) or locked
    // (the line being entered dropped).
    void habilitaLinhas(bool habilita);
    void cancelaLinha();
    // The count of lines against the transaction's limit; the invoice's
    // line fields shown for invoices only.
    void mostraContagem();
    // The keys and focus of the line fields (from the screen's event filter).
    bool filtraLinha(QWidget *w, QEvent *event);
    // "&Lançar Itens"/"OK" and "E&xclui Itens"/"Excluir Item".
    void lanca();
    // Closing with a line typed and not posted: asks, then posts or drops
    // it; false when posting it was refused.
    bool fechaLinha();
    void devolve();
    void PesquisaProdutoVenda(); // F8 in the bar code

private:
    void monta();
    bool postaLinha();
    void novaLinhaVenda();
    void mostraLinha();
    bool documentoAceitaLinhas(bool comFoco);
    void codigoBarrasEntrou();
    bool codigoBarrasSaiu();
    bool preencheLinha(double quantidade);
    void linhaPreenchida();
    bool executaNaLinha(const std::function<Resultado<>()> &passo);
    bool quantidadeSaiu();
    bool precoSaiu();
    void precoDoIndex();
    void escolheNoEstoque();
    void corEntrou();
    bool cfopLinhaSaiu();
    void perguntaOutroItem(bool livresConferidas = false);
    void recarregaVenda();
    void mostraResultado(const Venda::ResultadoLinha &r, int excluida);
    void lancaSeries(const Venda::Linha &linha, int codId, int unidades, bool liberada);
    bool descontoPorPercentual(); // PARAMETROS.NAOIMPRIMIR "P": the unit price may be typed
    void mostraTotal();
    void esqueceTaxasDigitadas();

    FormularioVenda &m_tela;
    Venda::EdicaoVenda &m_edicao;
    const PainelCabecalhoVenda &m_cabecalho;
    bool m_noLinha = false; // a line handler is running (no re-entry from focus changes)
    // The invoice's rates as the clerk typed them on the line being entered:
    // a fill of the line from its product again keeps them.
    std::optional<QString> m_icmsDigitado, m_ipiDigitado;
};
