#pragma once
// What a register screen declares about itself: its table and key, screen
// code, captions, key map, button panel and messages (see TFrmCadastroBase).
#include <QString>

namespace Cadastro {

// Key maps of the registers.
enum class Teclas {
    Simples, // F9 new, F10 edit, F11 cancel, F12 save, F3 search
    F2F3F6,  // F2 save, F3 search, F6 new
    F12F2F9, // F12 new, F2 save, F9 close
    Nenhuma
};
// Where the buttons are: a row under the grid with icon navigation
// (PnlNavegacao), or a right-hand column with captioned navigation.
enum class Painel { Inferior, Direita };

struct Definicao {
    QString tabela{};         // table name
    QString chave{};          // integer key column
    int tela = 0;             // screen code = the form's Tag
    QString titulo{};         // caption
    QString tituloListagem{}; // title of the listing
    Teclas teclas = Teclas::Simples;
    Painel painel = Painel::Inferior;
    bool enterComoTab = true;                       // Enter moves to the next control
    QString rotuloLocalizar = QStringLiteral("&Localizar");
    bool imprimir = true;                           // has BtnImprimir
    bool verificaImprimir = false;                  // BtnImprimir asks its grant (8)
    bool ajuda = false;                             // has BtnAjuda "Aju&da" (no action)
    int paresPorLinha = 1;                          // label/control pairs per line
    QString mensagemGravado = QStringLiteral("Registro atualizado com sucesso!!");
    // The "Deleção" message set: "Deseja Deletar este Registro?" titled
    // "Deleção de Registros", then "Registro eliminado com Sucesso!"
    // (in place of the three texts below).
    bool mensagensDelecao = false;
    QString perguntaExcluir = QStringLiteral("Deseja Excluir Este Registro?");
    QString tituloExcluir = QStringLiteral("Exclusão de Registros...");
    QString filtro{};           // fixed filter of the rows (program text, e.g. "CODIGO <> 0")
    bool novoAutomatico = false; // shown with PARAMETROS.NOVOREGISTRO "SIM": starts a new row
    QString mensagemExcluido{}; // shown after a delete (none when empty)
};

} // namespace Cadastro
