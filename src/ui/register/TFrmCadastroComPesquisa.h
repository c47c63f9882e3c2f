#pragma once
// A register on two pages: the record page "C&adastro" (PageControl1's
// TabSheet1, the fields' grid) and a search page (TabSheet2) with the search
// box "Edit1", a "Voltar" button and the grid of the search list, which the
// navigation follows. "Consulta &Nome " (the search button) opens the search
// page, with a warning while a row is edited, and empties its box; typing
// runs the register's search; "Voltar", a double click or leaving the grid by
// Tab brings the record to the list's row (a row being edited stays as it
// is); "&Por Código" (BitBtn14, grant 6) asks for a code; "&Primeiro" and
// "&Ultimo" are the only navigation, refused while a row is edited; closing
// drops a row not saved.
//
// A register declares its fields into camposRegistro(), then calls
// criaPaginaConsulta() (where its fields stand in the focus order decides
// when) and montaConsulta(), and says what its searches run.
#include "ui/register/TFrmCadastroBase.h"

class QLineEdit;
class QTabWidget;

class TFrmCadastroComPesquisa : public TFrmCadastroBase {
    Q_OBJECT
public:
    struct Textos {
        QString paginaConsulta;      // caption of the search page
        QString rotuloPesquisa;      // label of the search box
        QString perguntaCodigo;      // prompt of "&Por Código"
        QString codigoNaoEncontrado; // no row has the code typed
        QString voltarNaoEncontrado; // "Voltar" finds no row (empty: nothing said)
    };

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BtnVoltar = nullptr; // "Voltar", named as the register says
    QPushButton *BitBtn14 = nullptr;  // "&Por Código"

public slots:
    void BtnVoltarClick();
    void BitBtn14Click();

protected:
    // `sqlLista`: the statement (program text) the search list starts with.
    TFrmCadastroComPesquisa(const Definicao &definicao, const Textos &textos, const QString &sqlLista,
                            QWidget *parent);

    // The fields go into this grid of the record page.
    Form::Campos &camposRegistro() { return m_campos; }
    // The search page: the box takes at most `tamanho` characters, "Voltar"
    // is named `nomeVoltar`, "&Por Código" stands after `porCodigoDepoisDe`;
    // "Anterior", "Próximo" and "Cancelar" are hidden.
    void criaPaginaConsulta(int tamanho, const QString &nomeVoltar, QPushButton *porCodigoDepoisDe);
    // Lays the form out after the fields, the search page and the grid's
    // columns.
    void montaConsulta();
    // A navigation button brings the record page to the front first.
    void navegaNoRegistro() { m_navegaNoRegistro = true; }
    ListaPesquisa &listaPesquisa() { return *m_lista; }

    // ---- what the register's searches run
    // The search for the text of the box as it stands now.
    virtual void pesquisa(const QString &digitado) = 0;
    // The list as the search page opens (before its box is emptied).
    virtual void listaAoAbrir() = 0;
    // The list as "Voltar" goes back to the record (before it looks for the
    // row that was chosen).
    virtual void listaAoVoltar() = 0;
    // Brings the table to the row of the code typed for "&Por Código";
    // false when there is none.
    virtual bool localizaCodigo(const QString &digitado) = 0;

    void novoRegistro() override;
    void localiza() override;
    bool localizaEmEdicao() override;
    void navega(QObject *clicado) override;
    bool podeFechar() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostraPesquisa();
    bool voltaDaPesquisa(bool avisa);

    Textos m_textos;
    Form::Campos m_campos;
    ListaPesquisa *m_lista;
    bool m_navegaNoRegistro = false;
};
