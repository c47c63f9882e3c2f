/*
 * Supplies the vocabulary for invented shop data: people, streets, districts, companies, e-mail
 * domains, colours, cities, brands and product categories. Each function builds its own constant
 * table on its first call and then hands out a reference to that same table, so no table depends
 * on another and they can be called in any order. Nothing here draws at random; a word that should
 * turn up more often is simply repeated in its list. The generated rows must depend only on seed
 * and scale, so adding, removing or reordering entries can change the rows that a given seed
 * yields.
 */
#include "Palavras.h"

namespace GeradorDados::Palavras {

// The returned reference stays valid until the program's static objects are destroyed, so a caller
// may keep it or loop over it without copying. LUIZ and LUÍS, MATEUS and MATHEUS, TIAGO and THIAGO
// are separate entries: as text they are different names.
const QStringList &nomesMasculinos()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together. Qt decodes these narrow literals as UTF-8, so the source must be saved and
    // compiled as UTF-8 or the accented letters would come out wrong. The same holds for every
    // accented list below.
    static const QStringList l = {
        "JOSÉ", "JOÃO", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS", "LUIZ", "MARCOS",
        "LUÍS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO", "FELIPE", "RAIMUNDO", "RODRIGO",
        "MANOEL", "MATEUS", "ANDRÉ", "FERNANDO", "FÁBIO", "LEONARDO", "GUSTAVO", "GUILHERME", "LEANDRO", "TIAGO",
        "ANDERSON", "RICARDO", "MÁRCIO", "JORGE", "SEBASTIÃO", "ALEXANDRE", "ROBERTO", "EDSON", "DIEGO", "VITOR",
        "SÉRGIO", "CLÁUDIO", "MATHEUS", "THIAGO", "GERALDO", "ADRIANO", "LUCIANO", "JÚLIO", "RENATO", "ALEX",
        "VINÍCIUS", "ROGÉRIO", "SAMUEL", "RONALDO", "MÁRIO", "FLÁVIO", "IGOR", "DOUGLAS", "DAVI", "OTÁVIO"};
    return l;
}

// Has 60 entries, as many as nomesMasculinos(), so an even choice between the two lists followed
// by an even draw gives each entry the same chance, 1 in 120. ÂNGELA starts with an accented
// letter: a plain comparison by character code places it after every unaccented name, while a
// Portuguese collation places it among the As.
const QStringList &nomesFemininos()
{
    static const QStringList l = {
        "MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA", "PATRÍCIA", "ALINE",
        "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA", "JÚLIA", "LUCIANA", "VANESSA", "MARIANA",
        "GABRIELA", "VERA", "VITÓRIA", "LARISSA", "CLÁUDIA", "BEATRIZ", "LUANA", "RITA", "SÔNIA", "RENATA",
        "ELIANE", "JOSEFA", "SIMONE", "NATÁLIA", "CRISTINA", "CARLA", "DÉBORA", "ROSÂNGELA", "JAQUELINE", "ROSA",
        "DANIELA", "APARECIDA", "MARLENE", "TEREZINHA", "RAIMUNDA", "ANDREIA", "FABIANA", "LÚCIA", "RAQUEL", "ÂNGELA",
        "TATIANE", "KELLY", "PRISCILA", "ISABELA", "LAURA", "HELENA", "SABRINA", "CAROLINA", "LÍVIA", "SOFIA"};
    return l;
}

// With 70 surnames and 60 first names in one of the lists above, one surname gives 60 x 70 = 4200
// full names, and two different surnames in order give 60 x 70 x 69 = 289800. Full names can
// therefore repeat over many draws and cannot serve as a key.
const QStringList &sobrenomes()
{
    static const QStringList l = {
        "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
        "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
        "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
        "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "PINTO", "CAVALCANTI", "CORREIA", "MONTEIRO",
        "MOURA", "CAMPOS", "BATISTA", "MIRANDA", "BORGES", "REIS", "PIRES", "CASTRO", "FONSECA", "AZEVEDO",
        "MEDEIROS", "CUNHA", "FARIAS", "BEZERRA", "MOTA", "XAVIER", "BRITO", "ASSIS", "QUEIROZ", "SALES",
        "TAVARES", "MACEDO", "GUIMARÃES", "PACHECO", "AMARAL", "FIGUEIREDO", "PRADO", "BRAGA", "SAMPAIO", "VASCONCELOS"};
    return l;
}

// Repeated entries are weights. Of the ten, four are RUA and two are AVENIDA, so an even draw by
// index gives RUA 40%, AVENIDA 20% and each of the other four 10%. Removing the duplicates would
// flatten this to one in six each.
const QStringList &tiposLogradouro()
{
    static const QStringList l = {"RUA", "RUA", "RUA", "RUA", "AVENIDA", "AVENIDA", "TRAVESSA", "ALAMEDA", "ESTRADA", "PRAÇA"};
    return l;
}

// Names carry their own preposition where they need one, so they follow a street type after a
// single space: RUA + DAS FLORES gives RUA DAS FLORES. The longest, NOSSA SENHORA APARECIDA, has
// 23 characters, or 32 after TRAVESSA and a space, which matters for the width of an address
// column.
const QStringList &logradouros()
{
    static const QStringList l = {
        "SETE DE SETEMBRO", "QUINZE DE NOVEMBRO", "TIRADENTES", "DOM PEDRO II", "DAS FLORES", "DOS ANDRADAS",
        "SANTOS DUMONT", "RUI BARBOSA", "GETÚLIO VARGAS", "JUSCELINO KUBITSCHEK", "MARECHAL DEODORO",
        "DUQUE DE CAXIAS", "SÃO JOÃO", "SÃO PAULO", "BRASIL", "DAS PALMEIRAS", "DOS IPÊS", "DAS ACÁCIAS",
        "CASTRO ALVES", "JOSÉ DE ALENCAR", "MACHADO DE ASSIS", "OSWALDO CRUZ", "CARLOS GOMES", "BARÃO DO RIO BRANCO",
        "PRINCESA ISABEL", "DA INDEPENDÊNCIA", "DA REPÚBLICA", "DO COMÉRCIO", "XV DE AGOSTO", "VINTE E UM DE ABRIL",
        "PADRE ANCHIETA", "FLORIANO PEIXOTO", "BENJAMIN CONSTANT", "CORONEL JOAQUIM", "DOUTOR ANTÔNIO PRADO",
        "DAS MANGUEIRAS", "DOS PINHEIROS", "DO ROSÁRIO", "NOSSA SENHORA APARECIDA", "SANTA CATARINA",
        "MINAS GERAIS", "BAHIA", "PERNAMBUCO", "PARANÁ", "AMAZONAS", "GOIÁS", "ALAGOAS", "SERGIPE", "CEARÁ",
        "PIAUÍ", "JOÃO PESSOA", "VOLUNTÁRIOS DA PÁTRIA", "DOS BANDEIRANTES", "DOS OPERÁRIOS", "DA PAZ", "DA LIBERDADE"};
    return l;
}

// CENTRO fills three of the 40 places, so an even draw gives it 7.5% against 2.5% for each other
// district. The longest entry, CONJUNTO HABITACIONAL, has 21 characters.
const QStringList &bairros()
{
    static const QStringList l = {
        "CENTRO", "CENTRO", "CENTRO", "JARDIM AMÉRICA", "VILA NOVA", "SÃO JOSÉ", "BOA VISTA", "SANTA CRUZ",
        "JARDIM EUROPA", "VILA MARIA", "PARQUE INDUSTRIAL", "BELA VISTA", "SANTO ANTÔNIO", "VILA REAL",
        "JARDIM PAULISTA", "NOVA ESPERANÇA", "DISTRITO INDUSTRIAL", "PLANALTO", "ALTO DA BOA VISTA", "SÃO CRISTÓVÃO",
        "VILA OPERÁRIA", "JARDIM DAS FLORES", "CIDADE NOVA", "LIBERDADE", "SANTA TEREZINHA", "BOM JESUS", "PROGRESSO",
        "VILA ESPERANÇA", "JARDIM PRIMAVERA", "MORADA DO SOL", "RECANTO VERDE", "PORTAL DO SOL", "SÃO FRANCISCO",
        "VILA RICA", "AEROPORTO", "ESTAÇÃO", "JARDIM ALVORADA", "PARQUE DAS ÁRVORES", "CONJUNTO HABITACIONAL",
        "VILA SÃO PAULO"};
    return l;
}

// Spelled with accents, unlike the names in categoriasProduto(): CALÇADOS here and CALCADOS there
// are different strings, so the two lists cannot be matched by comparing text.
const QStringList &ramos()
{
    static const QStringList l = {
        "COMÉRCIO", "DISTRIBUIDORA", "INDÚSTRIA", "ATACADISTA", "CONFECÇÕES", "ALIMENTOS", "MATERIAIS DE CONSTRUÇÃO",
        "PAPELARIA", "FERRAGENS", "PRODUTOS DE LIMPEZA", "COSMÉTICOS", "CALÇADOS", "TÊXTIL", "EMBALAGENS",
        "ELETRÔNICOS", "BEBIDAS", "PLÁSTICOS", "UTILIDADES", "AUTO PEÇAS", "IMPORTADORA", "TRANSPORTES", "SERVIÇOS"};
    return l;
}

// LTDA takes three of the eight places, 37.5% of an even draw, and each other form 12.5%. LTDA ME
// is an entry of its own, so half of the entries start with LTDA. S/A contains a slash, which
// matters if a company name ever becomes part of a file name.
const QStringList &naturezas()
{
    static const QStringList l = {"LTDA", "LTDA", "LTDA", "ME", "EIRELI", "S/A", "EPP", "LTDA ME"};
    return l;
}

// Domains come without the @, so whoever builds an address must add it between the user part and
// the entry.
const QStringList &dominiosEmail()
{
    static const QStringList l = {"gmail.com", "hotmail.com", "yahoo.com.br", "outlook.com", "uol.com.br",
                                  "bol.com.br", "terra.com.br", "ig.com.br"};
    return l;
}

// Colours stand in the masculine form where they have one, such as BRANCO, and do not agree with a
// feminine product word. LILÁS is the only accented entry: it has 5 characters but 6 bytes in
// UTF-8, so a description ending in it is longer in bytes than in characters.
const QStringList &cores()
{
    static const QStringList l = {"BRANCO", "PRETO", "AZUL", "VERMELHO", "VERDE", "AMARELO", "CINZA", "MARROM",
                                  "ROSA", "ROXO", "LARANJA", "BEGE", "PRATA", "DOURADO", "AZUL MARINHO", "VINHO",
                                  "GRAFITE", "CARAMELO", "LILÁS", "TRANSPARENTE"};
    return l;
}

// Some entries end in a preposition, such as VALE DO or CAMPOS DE, and make no sense unless a word
// from basesCidade() follows.
const QStringList &prefixosCidade()
{
    static const QStringList l = {"SÃO", "SANTA", "SANTO", "NOVA", "BOA", "PORTO", "CAMPO", "BOM JESUS DO",
                                  "RIO", "LAGOA", "MORRO", "SERRA", "VALE DO", "ALTO", "PALMEIRA DE", "CACHOEIRA DO",
                                  "PEDRA", "TRÊS", "BARRA DO", "VILA", "CAMPOS DE", "MONTE", "PONTE", "CRUZEIRO DO"};
    return l;
}

// The 24 prefixes and 40 bases make 960 pairs, such as PORTO + ALEGRE. Gender is not matched
// between the lists, so free pairing also yields forms like SANTA JOSÉ.
const QStringList &basesCidade()
{
    static const QStringList l = {"JOSÉ", "MARIA", "ALEGRE", "VERDE", "BRANCO", "GRANDE", "BONITO", "FORMOSO",
                                  "DOURADO", "AZUL", "LUZIA", "BÁRBARA", "CRUZ", "ESPERANÇA", "VISTA", "FELIZ",
                                  "BELO", "CLARO", "FUNDO", "PRETO", "SECO", "LINDO", "NOVO", "PIRES", "MATEUS",
                                  "TOMÉ", "BENTO", "ROQUE", "GONÇALO", "VICENTE", "INÊS", "RITA", "HELENA", "LÚCIA",
                                  "ANTÔNIO", "FRANCISCO", "SEBASTIÃO", "JORGE", "MIGUEL", "PEDRO"};
    return l;
}

// An optional third part: PORTO ALEGRE + DO SUL. Using all 12 suffixes turns the 960 pairs into
// 11520 names. The longest have 34 characters, for example CACHOEIRA DO SEBASTIÃO DOS PINHAIS.
const QStringList &sufixosCidade()
{
    static const QStringList l = {"DO SUL", "DO NORTE", "DE MINAS", "DA SERRA", "DO OESTE", "PAULISTA",
                                  "DO LESTE", "DAS ALMAS", "DO CAMPO", "DA MATA", "DO RIO", "DOS PINHAIS"};
    return l;
}

// Pieces to be joined without spaces: PIRA + CICA + BA gives PIRACICABA. CA appears twice, giving
// it 2 chances in 30. Different pieces can spell the same word, as PI + RA equals PIRA, so
// uniqueness has to be checked on the finished name and not on the indexes drawn.
const QStringList &silabasTupi()
{
    static const QStringList l = {"ITA", "PIRA", "GUA", "TUBA", "RANA", "CICA", "JU", "BA", "TINGA", "PO", "CA",
                                  "JA", "CA", "RA", "PI", "UBA", "TA", "GUAÇU", "MIRIM", "PORÃ", "BU", "QUA",
                                  "RE", "TIBA", "NHAN", "GÁ", "ARA", "ITU", "IBI", "CURI"};
    return l;
}

// First halves of brand names. The 30 entries here and the 20 in finaisMarca() give 600 pairs, for
// example SUPER with LAR.
const QStringList &iniciosMarca()
{
    static const QStringList l = {"SUPER", "MAX", "BRASIL", "REAL", "NOVA", "PRIME", "TOP", "MEGA", "ULTRA",
                                  "BELA", "FORT", "VIVA", "SOL", "MAR", "CASA", "LUX", "ECO", "MULTI", "TECNO",
                                  "MASTER", "GOLD", "STAR", "FLEX", "BOM", "PURA", "DOCE", "RIO", "SUL", "NORTE",
                                  "ALFA"};
    return l;
}

// MAX, NOVA, TOP, FLEX, BOM, SUL and CASA are also in iniciosMarca(), so 7 of the 600 pairs repeat
// one word, such as MAX with MAX, unless the caller rejects equal halves.
const QStringList &finaisMarca()
{
    static const QStringList l = {"LAR", "FORTE", "TEC", "PLUS", "FLEX", "LIMP", "BOM", "VIDA", "MIX", "LINE",
                                  "PRO", "ART", "TOP", "NOVA", "SUL", "MAX", "BRILHO", "CASA", "FORMA", "COR"};
    return l;
}

// Each category holds its own product words, variants and sizes, which keeps shoe sizes away from
// food. One word from each of the three lists makes a description: ALIMENTOS allows 12 x 8 x 7 =
// 672 and CALCADOS 8 x 9 x 12 = 864. Within a category the lists are independent, so odd mixes
// such as ARROZ INTEGRAL 900ML are possible.
const std::vector<CategoriaProduto> &categoriasProduto()
{
    // Values are matched to CategoriaProduto by position. The three word lists share one type, as
    // do neighbouring strings and the last two numbers, so swapping two of them still compiles and
    // silently mixes up the data. In every row the first of the two final numbers is the smaller.
    // The texts here are written without accents, and some sizes contain a comma, such as 1,5L,
    // which would split a field in comma-separated output without quotes.
    static const std::vector<CategoriaProduto> l = {
        {"ALIMENTOS", {"ARROZ", "FEIJAO", "MACARRAO", "FARINHA DE TRIGO", "ACUCAR", "CAFE", "OLEO DE SOJA", "BISCOITO", "MOLHO DE TOMATE", "LEITE EM PO", "FUBA", "SAL"},
         {"TIPO 1", "INTEGRAL", "ESPECIAL", "TRADICIONAL", "EXTRA", "REFINADO", "PREMIUM", "LIGHT"},
         {"500G", "1KG", "2KG", "5KG", "200G", "400G", "900ML"}, "UN", "1006", false, 150, 3500},
        {"BEBIDAS", {"REFRIGERANTE", "SUCO", "AGUA MINERAL", "CERVEJA", "ENERGETICO", "CHA GELADO", "ISOTONICO", "NECTAR"},
         {"COLA", "GUARANA", "LARANJA", "UVA", "LIMAO", "MARACUJA", "SEM GAS", "COM GAS", "PESSEGO"},
         {"350ML", "600ML", "1L", "1,5L", "2L", "269ML", "500ML"}, "UN", "2202", false, 120, 1500},
        {"LIMPEZA", {"DETERGENTE", "SABAO EM PO", "AMACIANTE", "DESINFETANTE", "AGUA SANITARIA", "LIMPADOR MULTIUSO", "ESPONJA", "SACO DE LIXO", "ALCOOL"},
         {"NEUTRO", "LAVANDA", "LIMAO", "CONCENTRADO", "ECONOMICO", "FLORAL", "70%", "BACTERICIDA"},
         {"500ML", "1L", "2L", "5L", "1KG", "2KG", "50L", "100L", "PACOTE 3UN"}, "UN", "3402", false, 150, 3000},
        {"HIGIENE PESSOAL", {"SABONETE", "SHAMPOO", "CONDICIONADOR", "CREME DENTAL", "DESODORANTE", "PAPEL HIGIENICO", "ABSORVENTE", "ESCOVA DENTAL", "FIO DENTAL", "FRALDA"},
         {"ERVA DOCE", "NEUTRO", "HIDRATANTE", "ANTICASPA", "MENTA", "FOLHA DUPLA", "INFANTIL", "ROLL ON", "AEROSOL"},
         {"90G", "200ML", "350ML", "PACOTE 4UN", "PACOTE 12UN", "50ML", "P", "M", "G"}, "UN", "3401", false, 120, 4500},
        {"PAPELARIA", {"CADERNO", "CANETA", "LAPIS", "BORRACHA", "PAPEL SULFITE", "PASTA", "COLA", "TESOURA", "MARCA TEXTO", "AGENDA", "ENVELOPE"},
         {"ESPIRAL", "BRANCA", "ESCOLAR", "ESFEROGRAFICA", "NUMERO 2", "A4", "COM ELASTICO", "BASTAO", "SEM PONTA", "PERMANENTE"},
         {"96 FOLHAS", "200 FOLHAS", "CAIXA 50UN", "UNIDADE", "500 FOLHAS", "10G", "40G", "KIT 3UN"}, "UN", "4820", true, 50, 4000},
        {"FERRAMENTAS", {"CHAVE DE FENDA", "CHAVE PHILIPS", "MARTELO", "ALICATE", "SERROTE", "TRENA", "NIVEL", "FURADEIRA", "JOGO DE CHAVES", "ALICATE DE CORTE", "ESQUADRO"},
         {"UNIVERSAL", "PROFISSIONAL", "ISOLADO", "COMBINADO", "DE BOLSO", "DE ACO", "EMBORRACHADO", "BIVOLT", "AUTOMATICO"},
         {"1/4", "3/16", "6 POL", "8 POL", "3M", "5M", "400W", "650W", "12 PECAS", "25MM"}, "UN", "8205", false, 400, 45000},
        {"ELETRICA", {"LAMPADA LED", "TOMADA", "INTERRUPTOR", "FIO FLEXIVEL", "DISJUNTOR", "EXTENSAO", "FITA ISOLANTE", "PLUGUE", "REATOR", "LUMINARIA"},
         {"BRANCA", "BIVOLT", "2P+T", "SIMPLES", "DUPLO", "UNIPOLAR", "BIPOLAR", "10A", "20A", "SOBREPOR"},
         {"9W", "12W", "15W", "1,5MM", "2,5MM", "ROLO 100M", "3M", "5M", "20M", "UNIDADE"}, "UN", "8536", true, 150, 20000},
        {"HIDRAULICA", {"CANO PVC", "JOELHO", "LUVA", "REGISTRO", "TORNEIRA", "SIFAO", "ADAPTADOR", "CAIXA D AGUA", "VALVULA", "CHUVEIRO"},
         {"SOLDAVEL", "ROSCAVEL", "ESGOTO", "DE PRESSAO", "CROMADA", "SANFONADO", "90 GRAUS", "45 GRAUS", "ELETRICO"},
         {"20MM", "25MM", "32MM", "40MM", "50MM", "100MM", "1/2", "3/4", "500L", "1000L"}, "PC", "3917", false, 80, 60000},
        {"UTILIDADES DOMESTICAS", {"PANELA", "FRIGIDEIRA", "JOGO DE COPOS", "PRATO", "TALHER", "POTE", "GARRAFA TERMICA", "ESCORREDOR", "TABUA DE CORTE", "CONJUNTO DE FACAS"},
         {"ANTIADERENTE", "DE ALUMINIO", "DE VIDRO", "INOX", "DE PLASTICO", "DE MADEIRA", "FUNDO", "RASO", "HERMETICO"},
         {"16CM", "20CM", "24CM", "6 PECAS", "12 PECAS", "1L", "500ML", "1,8L", "UNIDADE"}, "UN", "7323", true, 300, 25000},
        {"CONFECCAO MASCULINA", {"CAMISETA", "CAMISA", "BERMUDA", "CALCA JEANS", "CUECA", "MEIA", "JAQUETA", "MOLETOM", "POLO"},
         {"MALHA", "ALGODAO", "SOCIAL", "SLIM", "TRADICIONAL", "ESPORTIVA", "MANGA LONGA", "MANGA CURTA", "ESTAMPADA"},
         {"P", "M", "G", "GG", "XG", "38", "40", "42", "44"}, "PC", "6109", true, 800, 15000},
        {"CONFECCAO FEMININA", {"BLUSA", "VESTIDO", "SAIA", "CALCA LEGGING", "SHORT", "CALCINHA", "SUTIA", "CONJUNTO", "BATA"},
         {"MALHA", "VISCOSE", "ALGODAO", "RENDA", "ESTAMPADA", "LISA", "CROPPED", "MIDI", "LONGA"},
         {"P", "M", "G", "GG", "36", "38", "40", "42", "44"}, "PC", "6204", true, 700, 18000},
        {"CALCADOS", {"TENIS", "SANDALIA", "CHINELO", "SAPATO", "BOTA", "SAPATILHA", "PANTUFA", "TAMANCO"},
         {"ESPORTIVO", "CASUAL", "SOCIAL", "DE DEDO", "INFANTIL", "MASCULINO", "FEMININO", "COURO", "SINTETICO"},
         {"33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44"}, "PAR", "6402", true, 800, 25000},
        {"BRINQUEDOS", {"BONECA", "CARRINHO", "QUEBRA CABECA", "BOLA", "JOGO DE TABULEIRO", "BLOCOS DE MONTAR", "PELUCIA", "PISTA", "MASSINHA"},
         {"INFANTIL", "DE FUTEBOL", "EDUCATIVO", "COM SOM", "A FRICCAO", "DE VINIL", "COLORIDO", "GIGANTE"},
         {"100 PECAS", "500 PECAS", "NUMERO 5", "30CM", "50CM", "KIT 6 CORES", "UNIDADE"}, "UN", "9503", true, 300, 30000},
        {"INFORMATICA", {"MOUSE", "TECLADO", "PEN DRIVE", "CABO HDMI", "FONE DE OUVIDO", "CARREGADOR", "HUB USB", "MOUSE PAD", "CARTAO DE MEMORIA", "WEBCAM"},
         {"OPTICO", "SEM FIO", "USB", "GAMER", "ABNT2", "BLUETOOTH", "TURBO", "ERGONOMICO"},
         {"16GB", "32GB", "64GB", "1,5M", "3M", "4 PORTAS", "HD 720P", "UNIDADE"}, "UN", "8471", true, 500, 30000},
        {"ELETRONICOS", {"CAIXA DE SOM", "RADIO", "CONTROLE REMOTO", "PILHA", "BATERIA", "ANTENA DIGITAL", "RELOGIO DESPERTADOR", "LANTERNA"},
         {"PORTATIL", "RECARREGAVEL", "ALCALINA", "UNIVERSAL", "DIGITAL", "INTERNA", "LED", "BLUETOOTH"},
         {"AA", "AAA", "9V", "CARTELA 4UN", "10W", "20W", "UNIDADE"}, "UN", "8518", true, 300, 40000},
        {"AUTOPECAS", {"OLEO DE MOTOR", "FILTRO DE OLEO", "PASTILHA DE FREIO", "LAMPADA AUTOMOTIVA", "PALHETA", "VELA DE IGNICAO", "ADITIVO RADIADOR", "CORREIA DENTADA"},
         {"SINTETICO", "SEMISSINTETICO", "DIANTEIRA", "TRASEIRA", "H4", "H7", "CONCENTRADO", "UNIVERSAL"},
         {"1L", "4L", "JOGO", "PAR", "16 POL", "20 POL", "UNIDADE"}, "UN", "8708", false, 500, 35000},
        {"JARDINAGEM", {"MANGUEIRA", "REGADOR", "TERRA ADUBADA", "ADUBO", "VASO", "SEMENTE", "PA DE JARDIM", "TESOURA DE PODA", "SUBSTRATO"},
         {"FLEXIVEL", "PLASTICO", "CERAMICA", "ORGANICO", "NPK 10-10-10", "DE HORTALICAS", "DE FLORES", "REFORCADA"},
         {"10M", "20M", "30M", "2KG", "5KG", "20KG", "NUMERO 3", "NUMERO 5", "5L"}, "UN", "3101", true, 150, 15000},
        {"PET SHOP", {"RACAO", "AREIA HIGIENICA", "PETISCO", "COLEIRA", "COMEDOURO", "BRINQUEDO PET", "SHAMPOO PET", "CAMA PET"},
         {"CAES ADULTOS", "FILHOTES", "GATOS", "CASTRADOS", "PEQUENO PORTE", "GRANDE PORTE", "NEUTRO", "ANTIPULGAS"},
         {"1KG", "3KG", "10,1KG", "15KG", "4KG", "P", "M", "G", "500ML"}, "UN", "2309", false, 300, 25000},
        {"COSMETICOS", {"ESMALTE", "BATOM", "BASE LIQUIDA", "PERFUME", "HIDRATANTE CORPORAL", "PROTETOR SOLAR", "MASCARA PARA CILIOS", "DEMAQUILANTE", "CREME PARA CABELO"},
         {"CREMOSO", "MATTE", "FPS 30", "FPS 50", "CINTILANTE", "A PROVA D AGUA", "NUTRITIVO", "CACHOS"},
         {"8ML", "3,5G", "30ML", "100ML", "200ML", "400ML", "1KG"}, "UN", "3304", true, 200, 20000},
        {"CAMA MESA E BANHO", {"TOALHA DE BANHO", "TOALHA DE ROSTO", "JOGO DE LENCOL", "TRAVESSEIRO", "EDREDOM", "COBERTOR", "TOALHA DE MESA", "PANO DE PRATO", "TAPETE"},
         {"FELPUDA", "100% ALGODAO", "MICROFIBRA", "CASAL", "SOLTEIRO", "QUEEN", "KING", "ANTIDERRAPANTE", "BORDADO"},
         {"70X140", "50X70", "4 PECAS", "2,20X2,40", "1,40X2,00", "UNIDADE", "KIT 3UN"}, "UN", "6302", true, 500, 30000},
    };
    return l;
}

} // namespace GeradorDados::Palavras
