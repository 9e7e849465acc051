/*
 * Holds the fixed source data of the demo catalogue as accessor functions. Each one returns a
 * const reference to a function-local static vector of plain structs or string literals. The lists
 * point at each other by value, not by pointer: area codes point into areaTree, subjects into
 * subjectList, languages into languageList, title kinds by description into titleKinds, and shelf
 * locations by code into locationList. No list has mutable state, so the accessors can be called
 * in any order. Each list is built the first time its accessor is called.
 */
#include "demo/demo_catalogue_data.h"

namespace nuvo::demo {

// Returns the classification tree as a flat list in which each entry names its parent by code. The
// nine top-level classes, 0 to 9 without 4, have "-1" as their parent. Every parent code appears
// earlier in the list than its children, so a single forward pass can resolve each parent before a
// child needs it; keep that order when adding areas. The parent is written out, not derived from
// the code: "641.5" sits directly under "6", and "821.111(73)" sits under "82", not under
// "821.111".
const std::vector<AreaEntry>& areaTree() {
    // Built once, on the first call, as a function-local static. The language makes that
    // initialisation happen once even with concurrent callers, and no global in another file can
    // reach the list before it is built. Codes are whole strings, so parentheses and hyphens
    // belong to the key, and "869.0(81)" and "869.0(81)-3" are separate areas.
    static const std::vector<AreaEntry> areas = {
        {"0", "-1", "Generalidades. Ciência e conhecimento"},
        {"004", "0", "Ciência da computação"},
        {"030", "0", "Enciclopédias e obras de referência gerais"},
        {"1", "-1", "Filosofia. Psicologia"},
        {"16", "1", "Lógica"},
        {"2", "-1", "Religião. Teologia"},
        {"3", "-1", "Ciências sociais"},
        {"316", "3", "Sociologia"},
        {"33", "3", "Economia"},
        {"34", "3", "Direito"},
        {"37", "3", "Educação"},
        {"372", "37", "Ensino fundamental"},
        {"372.8", "372", "Disciplinas escolares"},
        {"372.811.111", "372.8", "Ensino de língua inglesa"},
        {"372.811.134.3", "372.8", "Ensino de língua portuguesa"},
        {"372.851", "372.8", "Ensino de matemática"},
        {"372.853", "372.8", "Ensino de física"},
        {"372.854", "372.8", "Ensino de química"},
        {"372.857", "372.8", "Ensino de ciências e biologia"},
        {"372.87", "372.8", "Ensino de arte"},
        {"372.891", "372.8", "Ensino de geografia"},
        {"372.893", "372.8", "Ensino de história"},
        {"398", "3", "Folclore"},
        {"5", "-1", "Matemática e ciências naturais"},
        {"502", "5", "Meio ambiente. Ecologia"},
        {"51", "5", "Matemática"},
        {"52", "5", "Astronomia"},
        {"53", "5", "Física"},
        {"54", "5", "Química"},
        {"56", "5", "Paleontologia"},
        {"57", "5", "Biologia"},
        {"6", "-1", "Ciências aplicadas"},
        {"61", "6", "Medicina. Saúde"},
        {"63", "6", "Agricultura"},
        {"641.5", "6", "Culinária"},
        {"7", "-1", "Artes. Recreação. Esportes"},
        {"73", "7", "Escultura"},
        {"78", "7", "Música"},
        {"794", "7", "Jogos de salão"},
        {"796", "7", "Esportes"},
        {"8", "-1", "Linguagem. Linguística. Literatura"},
        {"81", "8", "Linguística e línguas"},
        {"811.111", "81", "Língua inglesa"},
        {"811.134.3", "81", "Língua portuguesa"},
        {"82", "8", "Literatura"},
        {"82-93", "82", "Literatura infantojuvenil"},
        {"821.111", "82", "Literatura inglesa"},
        {"821.111(73)", "82", "Literatura norte-americana"},
        {"821.112.2", "82", "Literatura de língua alemã"},
        {"821.113.4", "82", "Literatura dinamarquesa"},
        {"821.131.1", "82", "Literatura italiana"},
        {"821.133.1", "82", "Literatura francesa"},
        {"821.134.2", "82", "Literatura espanhola"},
        {"821.14", "82", "Literatura grega antiga"},
        {"821.161.1", "82", "Literatura russa"},
        {"869.0", "82", "Literatura portuguesa"},
        {"869.0-1", "869.0", "Poesia portuguesa"},
        {"869.0-2", "869.0", "Teatro português"},
        {"869.0-3", "869.0", "Prosa de ficção portuguesa"},
        {"869.0(81)", "869.0", "Literatura brasileira"},
        {"869.0(81)-1", "869.0(81)", "Poesia brasileira"},
        {"869.0(81)-2", "869.0(81)", "Teatro brasileiro"},
        {"869.0(81)-3", "869.0(81)", "Prosa de ficção brasileira"},
        {"869.0(81)-93", "869.0(81)", "Literatura infantojuvenil brasileira"},
        {"9", "-1", "Geografia. Biografia. História"},
        {"91", "9", "Geografia"},
        {"912", "91", "Atlas e mapas"},
        {"929", "9", "Biografias"},
        {"94", "9", "História"},
        {"94(100)", "94", "História geral"},
        {"94(81)", "94", "História do Brasil"},
    };
    // Every area code used by literaryWorks, textbookSeries, otherWorks and periodicalList appears
    // in this list. The returned reference and the const char* fields point at static storage that
    // lasts until program exit, so callers can keep them without copying.
    return areas;
}

// Publishers with the city and state they are filed under. The header notes that the city is also
// a place of publication. Several publishers share a city: three are in São Paulo, and two each
// are in Rio de Janeiro and Belo Horizonte. A place list gathered from these cities will therefore
// contain repeats. Lisboa and Porto carry "PT" in the state field.
const std::vector<PublisherEntry>& publisherList() {
    static const std::vector<PublisherEntry> publishers = {
        {"Horizonte", "São Paulo", "SP"},       {"Ipê Amarelo", "São Paulo", "SP"},
        {"Sabiá Editorial", "Rio de Janeiro", "RJ"}, {"Planalto", "Brasília", "DF"},
        {"Maré Alta", "Salvador", "BA"},        {"Aurora", "Belo Horizonte", "MG"},
        {"Cais do Porto", "Lisboa", "PT"},      {"Jabuticaba", "Porto Alegre", "RS"},
        {"Pindorama", "Recife", "PE"},          {"Três Rios", "Curitiba", "PR"},
        {"Vila Rica", "Belo Horizonte", "MG"},  {"Ventania", "Rio de Janeiro", "RJ"},
        {"Casa Azul", "São Paulo", "SP"},       {"Ribeira", "Porto", "PT"},
    };
    // Same lifetime as the other accessors: built on first use and kept until exit.
    return publishers;
}

// Four author roles, each a description paired with its abbreviation; for example, "Adaptador"
// shortens to "adapt.". The secondary roles, such as translator and illustrator, are in
// responsibilityKinds, not here.
const std::vector<ShortFormEntry>& authorKinds() {
    static const std::vector<ShortFormEntry> kinds = {
        {"Autor", "aut."}, {"Coautor", "coaut."}, {"Adaptador", "adapt."},
        {"Autor corporativo", "corp."}};
    return kinds;
}

// Secondary responsibilities use the same ShortFormEntry shape as authorKinds but form a separate
// list of six. A role such as "Tradutor" is found here, not among the author kinds.
const std::vector<ShortFormEntry>& responsibilityKinds() {
    static const std::vector<ShortFormEntry> kinds = {
        {"Tradutor", "trad."},   {"Ilustrador", "il."}, {"Organizador", "org."},
        {"Supervisor", "sup."}, {"Editor", "ed."},     {"Colaborador", "col."}};
    return kinds;
}

// Title kinds are looked up by description: otherWorks and periodicalList name a kind by this text
// (for example "CD de áudio"), not by shortName, so the descriptions must stay spelled exactly as
// those lists write them. The periodical flag is true only for Revista, Jornal and Gibi, which are
// exactly the kinds periodicalList uses. Keep "Livro" first, because the header tells callers it
// is first.
const std::vector<TitleKindEntry>& titleKinds() {
    static const std::vector<TitleKindEntry> kinds = {
        {"Livro", "LIVRO", false},     {"Revista", "REVISTA", true},
        {"Jornal", "JORNAL", true},    {"Gibi", "GIBI", true},
        {"DVD", "DVD", false},         {"CD de áudio", "CD", false},
        {"Mapa", "MAPA", false},       {"Folheto", "FOLHETO", false}};
    return kinds;
}

// Shelving locations, referred to by code from OtherWork::location. The fines flag is false only
// for "REF" and "SP". This "SP" is a location code and has nothing to do with the state "SP" in
// publisherList.
const std::vector<LocationEntry>& locationList() {
    static const std::vector<LocationEntry> locations = {
        {"Acervo Geral", "AG", true},
        {"Literatura Infantojuvenil", "LIJ", true},
        {"Obras de Referência", "REF", false},
        {"Hemeroteca", "HEM", true},
        {"Videoteca", "VID", true},
        {"Mapoteca", "MAP", true},
        {"Sala dos Professores", "SP", false},
    };
    return locations;
}

// Subject headings as plain strings. Every genre in literaryWorks and every subject in
// textbookSeries, otherWorks and periodicalList is spelled exactly like one of these, so an exact
// string comparison finds it. Accents are part of the match: "Ciências" and "Ciencias" would be
// two different subjects.
const std::vector<const char*>& subjectList() {
    static const std::vector<const char*> subjects = {
        "Literatura brasileira", "Literatura portuguesa", "Literatura estrangeira",
        "Literatura infantojuvenil", "Romance", "Conto", "Poesia", "Teatro", "Crônica",
        "Aventura", "Ficção científica", "Mistério e suspense", "Fábulas", "Clássicos",
        "Língua portuguesa", "Gramática", "Redação", "Língua inglesa", "Matemática", "Física",
        "Química", "Biologia", "Ciências", "História", "História do Brasil", "Geografia", "Arte",
        "Música", "Filosofia", "Sociologia", "Meio ambiente", "Astronomia", "Saúde",
        "Cidadania", "Folclore", "Cultura afro-brasileira", "Povos indígenas", "Dicionários",
        "Atlas", "Enciclopédias", "Educação", "Esportes", "Jogos", "Tecnologia", "Culinária",
        "Vestibular e ENEM", "Atualidades", "Quadrinhos"};
    return subjects;
}

// Names of publishers' series that titles can be grouped under. No other list in this file refers
// to them by name.
const std::vector<const char*>& collectionList() {
    static const std::vector<const char*> collections = {
        "Clássicos da Literatura Brasileira", "Clássicos Universais", "Biblioteca do Estudante",
        "Aventura Juvenil", "Sítio do Picapau Amarelo", "Poesia de Sempre", "Teatro na Escola",
        "Coleção Caminhos", "Ensino Médio em Foco", "Ciência para Todos"};
    return collections;
}

// Languages as plain strings; every AuthorWorks::language value appears here, spelled the same
// way. "Português" must stay first, as the header promises.
const std::vector<const char*>& languageList() {
    static const std::vector<const char*> languages = {
        "Português", "Inglês", "Francês", "Espanhol", "Italiano", "Alemão",
        "Russo",     "Grego",  "Latim",   "Dinamarquês"};
    return languages;
}

// Cities of publication that belong to no publisher. They are added to the publisher cities, which
// count as places too.
const std::vector<const char*>& extraPlaces() {
    static const std::vector<const char*> places = {"Campinas", "Fortaleza", "Coimbra", "Goiânia"};
    return places;
}

// Ways a copy can have entered the collection, as free-text descriptions. Nothing in this file
// ties a particular work or copy to one of them.
const std::vector<const char*>& originList() {
    static const std::vector<const char*> origins = {
        "Compra", "Doação", "PNLD - Programa Nacional do Livro Didático", "Permuta",
        "Transferência de outra unidade"};
    return origins;
}

// Literary holdings grouped by author. Each work string is either a title alone or "Title|Original
// title", split at a single '|'. For example, "Dom Quixote de la Mancha|El ingenioso hidalgo don
// Quijote de la Mancha" gives the Portuguese title and then the original, while "Dom Casmurro" has
// no original. No work here contains more than one '|', and no Portuguese-language author uses
// one. Some foreign works, such as "Fábulas de Esopo", have none either, so readers must handle
// both forms.
const std::vector<AuthorWorks>& literaryWorks() {
    // The area is always one of the literature codes in areaTree; the language names the language
    // of the originals. The genre is a second subject added on top of the one that comes from the
    // literature itself. The young flag marks authors whose works go with the children's and young
    // readers' books: Lobato, Verne and Carroll are true, while Machado de Assis is false. Author
    // names are surname first, except single names such as "Homero" and "Esopo".
    static const std::vector<AuthorWorks> works = {
        {"Assis, Machado de", "869.0(81)-3", "Português", "Romance", false,
         {"Dom Casmurro", "Memórias póstumas de Brás Cubas", "Quincas Borba", "O alienista",
          "Helena", "A mão e a luva", "Iaiá Garcia", "Esaú e Jacó", "Memorial de Aires",
          "Contos fluminenses", "Várias histórias", "Papéis avulsos", "Ressurreição"}},
        {"Alencar, José de", "869.0(81)-3", "Português", "Romance", false,
         {"Iracema", "O guarani", "Senhora", "Lucíola", "Ubirajara", "Cinco minutos",
          "A viuvinha", "Diva", "O sertanejo", "O gaúcho", "Til"}},
        {"Azevedo, Aluísio", "869.0(81)-3", "Português", "Romance", false,
         {"O cortiço", "O mulato", "Casa de pensão"}},
        {"Barreto, Lima", "869.0(81)-3", "Português", "Romance", false,
         {"Triste fim de Policarpo Quaresma", "Recordações do escrivão Isaías Caminha",
          "Clara dos Anjos", "Os Bruzundangas"}},
        {"Alves, Castro", "869.0(81)-1", "Português", "Poesia", false,
         {"Espumas flutuantes", "Os escravos", "O navio negreiro e outros poemas"}},
        {"Bilac, Olavo", "869.0(81)-1", "Português", "Poesia", false,
         {"Poesias", "Poesias infantis", "Antologia poética"}},
        {"Dias, Gonçalves", "869.0(81)-1", "Português", "Poesia", false,
         {"I-Juca Pirama", "Primeiros cantos", "Canção do exílio e outros poemas"}},
        {"Azevedo, Álvares de", "869.0(81)-3", "Português", "Conto", false,
         {"Noite na taverna", "Lira dos vinte anos", "Macário"}},
        {"Almeida, Manuel Antônio de", "869.0(81)-3", "Português", "Romance", false,
         {"Memórias de um sargento de milícias"}},
        {"Pompeia, Raul", "869.0(81)-3", "Português", "Romance", false, {"O Ateneu"}},
        {"Cunha, Euclides da", "869.0(81)-3", "Português", "História do Brasil", false,
         {"Os sertões", "À margem da história"}},
        {"Guimarães, Bernardo", "869.0(81)-3", "Português", "Romance", false,
         {"A escrava Isaura", "O seminarista", "O garimpeiro"}},
        {"Macedo, Joaquim Manuel de", "869.0(81)-3", "Português", "Romance", false,
         {"A moreninha", "O moço loiro"}},
        {"Taunay, Visconde de", "869.0(81)-3", "Português", "Romance", false,
         {"Inocência", "A retirada da Laguna"}},
        {"Sousa, Cruz e", "869.0(81)-1", "Português", "Poesia", false,
         {"Broquéis", "Missal", "Faróis"}},
        {"Anjos, Augusto dos", "869.0(81)-1", "Português", "Poesia", false, {"Eu e outras poesias"}},
        {"Almeida, Júlia Lopes de", "869.0(81)-3", "Português", "Romance", false,
         {"A falência", "Memórias de Marta", "Histórias da nossa terra"}},
        {"Matos, Gregório de", "869.0(81)-1", "Português", "Poesia", false, {"Poemas escolhidos"}},
        {"Gonzaga, Tomás Antônio", "869.0(81)-1", "Português", "Poesia", false,
         {"Marília de Dirceu", "Cartas chilenas"}},
        {"Andrade, Mário de", "869.0(81)-3", "Português", "Romance", false,
         {"Macunaíma", "Amar, verbo intransitivo", "Pauliceia desvairada", "Contos novos"}},
        {"Pena, Martins", "869.0(81)-2", "Português", "Teatro", false,
         {"O noviço", "O juiz de paz da roça", "Quem casa quer casa"}},
        {"Azevedo, Artur", "869.0(81)-2", "Português", "Teatro", false,
         {"A capital federal", "Contos fora da moda"}},
        {"Lopes Neto, Simões", "869.0(81)-3", "Português", "Conto", false,
         {"Contos gauchescos", "Lendas do Sul"}},
        {"Caminha, Adolfo", "869.0(81)-3", "Português", "Romance", false, {"A normalista"}},
        {"Távora, Franklin", "869.0(81)-3", "Português", "Romance", false, {"O Cabeleira"}},
        {"Lobato, Monteiro", "869.0(81)-93", "Português", "Literatura infantojuvenil", true,
         {"Reinações de Narizinho", "Caçadas de Pedrinho", "O Saci", "Viagem ao céu",
          "Memórias da Emília", "O Picapau Amarelo", "A chave do tamanho", "Fábulas",
          "O poço do Visconde", "Histórias de Tia Nastácia", "Aritmética da Emília",
          "Emília no país da gramática", "A reforma da natureza", "O Minotauro", "Urupês",
          "Cidades mortas"}},
        {"Queirós, Eça de", "869.0-3", "Português", "Romance", false,
         {"O primo Basílio", "Os Maias", "O crime do padre Amaro", "A cidade e as serras",
          "A relíquia", "O mandarim"}},
        {"Camões, Luís de", "869.0-1", "Português", "Poesia", false,
         {"Os Lusíadas", "Sonetos", "Lírica"}},
        {"Pessoa, Fernando", "869.0-1", "Português", "Poesia", false,
         {"Mensagem", "Poemas de Alberto Caeiro", "Poemas de Álvaro de Campos",
          "Livro do desassossego"}},
        {"Garrett, Almeida", "869.0-3", "Português", "Romance", false,
         {"Viagens na minha terra", "Frei Luís de Sousa"}},
        {"Castelo Branco, Camilo", "869.0-3", "Português", "Romance", false,
         {"Amor de perdição", "A queda dum anjo"}},
        {"Vicente, Gil", "869.0-2", "Português", "Teatro", false,
         {"Auto da barca do inferno", "Farsa de Inês Pereira", "Auto da Índia"}},
        {"Vieira, Antônio", "869.0-3", "Português", "Clássicos", false, {"Sermões escolhidos"}},
        {"Dinis, Júlio", "869.0-3", "Português", "Romance", false,
         {"As pupilas do senhor reitor", "A morgadinha dos canaviais"}},
        {"Espanca, Florbela", "869.0-1", "Português", "Poesia", false,
         {"Livro de mágoas", "Charneca em flor"}},
        {"Quental, Antero de", "869.0-1", "Português", "Poesia", false, {"Sonetos completos"}},
        {"Verde, Cesário", "869.0-1", "Português", "Poesia", false, {"O livro de Cesário Verde"}},
        {"Verne, Júlio", "821.133.1", "Francês", "Aventura", true,
         {"Vinte mil léguas submarinas|Vingt mille lieues sous les mers",
          "A volta ao mundo em oitenta dias|Le tour du monde en quatre-vingts jours",
          "Viagem ao centro da Terra|Voyage au centre de la Terre",
          "Da Terra à Lua|De la Terre à la Lune", "A ilha misteriosa|L'île mystérieuse"}},
        {"Dickens, Charles", "821.111", "Inglês", "Romance", false,
         {"Oliver Twist|Oliver Twist", "Um conto de Natal|A Christmas carol",
          "Grandes esperanças|Great expectations"}},
        {"Twain, Mark", "821.111(73)", "Inglês", "Aventura", true,
         {"As aventuras de Tom Sawyer|The adventures of Tom Sawyer",
          "As aventuras de Huckleberry Finn|Adventures of Huckleberry Finn",
          "O príncipe e o mendigo|The prince and the pauper"}},
        {"Carroll, Lewis", "821.111", "Inglês", "Literatura infantojuvenil", true,
         {"Alice no país das maravilhas|Alice's adventures in Wonderland",
          "Através do espelho|Through the looking-glass"}},
        {"Defoe, Daniel", "821.111", "Inglês", "Aventura", true, {"Robinson Crusoé|Robinson Crusoe"}},
        {"Swift, Jonathan", "821.111", "Inglês", "Aventura", true,
         {"Viagens de Gulliver|Gulliver's travels"}},
        {"Stevenson, Robert Louis", "821.111", "Inglês", "Aventura", true,
         {"A ilha do tesouro|Treasure Island",
          "O médico e o monstro|Strange case of Dr Jekyll and Mr Hyde"}},
        {"Dumas, Alexandre", "821.133.1", "Francês", "Aventura", false,
         {"Os três mosqueteiros|Les trois mousquetaires",
          "O conde de Monte Cristo|Le comte de Monte-Cristo"}},
        {"Hugo, Victor", "821.133.1", "Francês", "Romance", false,
         {"Os miseráveis|Les misérables", "O corcunda de Notre-Dame|Notre-Dame de Paris"}},
        {"Cervantes, Miguel de", "821.134.2", "Espanhol", "Clássicos", false,
         {"Dom Quixote de la Mancha|El ingenioso hidalgo don Quijote de la Mancha"}},
        {"Homero", "821.14", "Grego", "Clássicos", false, {"Odisseia|Odysseia", "Ilíada|Ilias"}},
        {"Shakespeare, William", "821.111", "Inglês", "Teatro", false,
         {"Romeu e Julieta|Romeo and Juliet", "Hamlet|Hamlet",
          "Sonho de uma noite de verão|A midsummer night's dream"}},
        {"Andersen, Hans Christian", "821.113.4", "Dinamarquês", "Literatura infantojuvenil", true,
         {"Contos de Andersen|Eventyr"}},
        {"Grimm, Jacob", "821.112.2", "Alemão", "Literatura infantojuvenil", true,
         {"Contos de Grimm|Kinder- und Hausmärchen"}},
        {"Perrault, Charles", "821.133.1", "Francês", "Literatura infantojuvenil", true,
         {"Contos da Mamãe Gansa|Contes de ma mère l'Oye"}},
        {"Esopo", "821.14", "Grego", "Fábulas", true, {"Fábulas de Esopo"}},
        {"London, Jack", "821.111(73)", "Inglês", "Aventura", true,
         {"O chamado da floresta|The call of the wild", "Caninos brancos|White Fang"}},
        {"Doyle, Arthur Conan", "821.111", "Inglês", "Mistério e suspense", true,
         {"Um estudo em vermelho|A study in scarlet",
          "O cão dos Baskervilles|The hound of the Baskervilles",
          "As aventuras de Sherlock Holmes|The adventures of Sherlock Holmes"}},
        {"Wells, H. G.", "821.111", "Inglês", "Ficção científica", false,
         {"A máquina do tempo|The time machine", "A guerra dos mundos|The war of the worlds"}},
        {"Shelley, Mary", "821.111", "Inglês", "Ficção científica", false,
         {"Frankenstein|Frankenstein; or, the modern Prometheus"}},
        {"Stoker, Bram", "821.111", "Inglês", "Mistério e suspense", false, {"Drácula|Dracula"}},
        {"Austen, Jane", "821.111", "Inglês", "Romance", false,
         {"Orgulho e preconceito|Pride and prejudice", "Razão e sensibilidade|Sense and sensibility"}},
        {"Tolstói, Liev", "821.161.1", "Russo", "Romance", false,
         {"A morte de Ivan Ilitch|Smert Ivana Ilyicha"}},
        {"Dostoiévski, Fiódor", "821.161.1", "Russo", "Romance", false,
         {"Crime e castigo|Prestuplenie i nakazanie"}},
        {"Saint-Exupéry, Antoine de", "821.133.1", "Francês", "Literatura infantojuvenil", true,
         {"O pequeno príncipe|Le petit prince"}},
        {"Collodi, Carlo", "821.131.1", "Italiano", "Literatura infantojuvenil", true,
         {"As aventuras de Pinóquio|Le avventure di Pinocchio"}},
        {"Kipling, Rudyard", "821.111", "Inglês", "Aventura", true,
         {"O livro da selva|The jungle book"}},
        {"Barrie, J. M.", "821.111", "Inglês", "Literatura infantojuvenil", true,
         {"Peter Pan|Peter and Wendy"}},
        {"Baum, L. Frank", "821.111(73)", "Inglês", "Literatura infantojuvenil", true,
         {"O mágico de Oz|The wonderful wizard of Oz"}},
        {"Poe, Edgar Allan", "821.111(73)", "Inglês", "Mistério e suspense", false,
         {"Histórias extraordinárias|Tales of mystery and imagination"}},
        {"Kafka, Franz", "821.112.2", "Alemão", "Romance", false,
         {"A metamorfose|Die Verwandlung"}},
        {"Wilde, Oscar", "821.111", "Inglês", "Romance", false,
         {"O retrato de Dorian Gray|The picture of Dorian Gray",
          "O fantasma de Canterville|The Canterville ghost"}},
    };
    // The inner works vectors are built along with the outer vector on the first call and never
    // change afterwards. A caller can therefore keep iterating them through the returned reference
    // for the whole run.
    return works;
}

// Textbook series, each giving one title per grade from firstGrade through lastGrade. For example,
// 6 and 9 give the four fundamental grades 6, 7, 8 and 9; 10 and 12 give the three médio grades;
// and Filosofia and Sociologia, with 10 and 10, give one title each. audioDisc is true only for
// the two English series, whose copies come with an audio disc as accompanying material.
const std::vector<TextbookSeries>& textbookSeries() {
    // Area codes and subjects repeat between the fundamental and médio series; both English series
    // use "372.811.111", for instance. Only the title string tells two series apart, and all
    // titles here are distinct. Filosofia and Sociologia are filed under the general areas "1" and
    // "316", not under a teaching code below "372.8".
    static const std::vector<TextbookSeries> series = {
        {"Caminhos da língua portuguesa", "372.811.134.3", "Língua portuguesa", 6, 9, false},
        {"Caminhos da matemática", "372.851", "Matemática", 6, 9, false},
        {"Caminhos das ciências", "372.857", "Ciências", 6, 9, false},
        {"Caminhos da história", "372.893", "História", 6, 9, false},
        {"Caminhos da geografia", "372.891", "Geografia", 6, 9, false},
        {"Caminhos do inglês", "372.811.111", "Língua inglesa", 6, 9, true},
        {"Caminhos da arte", "372.87", "Arte", 6, 9, false},
        {"Português: leitura, gramática e produção de texto", "372.811.134.3",
         "Língua portuguesa", 10, 12, false},
        {"Matemática para o ensino médio", "372.851", "Matemática", 10, 12, false},
        {"Física para o ensino médio", "372.853", "Física", 10, 12, false},
        {"Química para o ensino médio", "372.854", "Química", 10, 12, false},
        {"Biologia para o ensino médio", "372.857", "Biologia", 10, 12, false},
        {"História para o ensino médio", "372.893", "História", 10, 12, false},
        {"Geografia para o ensino médio", "372.891", "Geografia", 10, 12, false},
        {"Inglês para o ensino médio", "372.811.111", "Língua inglesa", 10, 12, true},
        {"Filosofia para o ensino médio", "1", "Filosofia", 10, 10, false},
        {"Sociologia para o ensino médio", "316", "Sociologia", 10, 10, false},
    };
    return series;
}

// Reference works, non-fiction, films and maps, each with a kind, shelf location, loan type and
// number of copies. The author field has three states that must be told apart: a real name such as
// "Brasil"; an empty string, which asks for an invented author; or nullptr, meaning no author at
// all. Every "Livro" entry has a non-null author, and every other kind here uses nullptr. Test for
// nullptr before treating the field as a string.
const std::vector<OtherWork>& otherWorks() {
    // loanType follows the header's scale: 1 is normal, 2 is inside the library only, and 3 is
    // never lent. For example, "Dicionário escolar da língua portuguesa" is 2 with 4 copies, the
    // two student encyclopaedias are 3 with one copy each, and every map is 2. Location codes all
    // come from locationList. The DVDs and the audio CD all sit at "VID", and the maps at "MAP".
    static const std::vector<OtherWork> works = {
        {"Dicionário escolar da língua portuguesa", "", "Livro", "811.134.3", "Dicionários", "REF", 2, 4},
        {"Minidicionário inglês-português, português-inglês", "", "Livro", "811.111", "Dicionários", "REF", 1, 3},
        {"Dicionário de sinônimos e antônimos", "", "Livro", "811.134.3", "Dicionários", "REF", 2, 1},
        {"Gramática da língua portuguesa para o ensino médio", "", "Livro", "811.134.3", "Gramática", "AG", 1, 2},
        {"Guia prático da nova ortografia", "", "Livro", "811.134.3", "Língua portuguesa", "REF", 1, 1},
        {"Enciclopédia do estudante: ciências da natureza", "", "Livro", "030", "Enciclopédias", "REF", 3, 1},
        {"Enciclopédia do estudante: história e sociedade", "", "Livro", "030", "Enciclopédias", "REF", 3, 1},
        {"Atlas geográfico escolar", "Instituto Brasileiro de Geografia e Estatística", "Livro", "912", "Atlas", "REF", 2, 3},
        {"Atlas histórico do Brasil", "", "Livro", "912", "Atlas", "REF", 2, 1},
        {"Constituição da República Federativa do Brasil", "Brasil", "Livro", "34", "Cidadania", "REF", 1, 2},
        {"Estatuto da Criança e do Adolescente", "Brasil", "Livro", "34", "Cidadania", "AG", 1, 2},
        {"Almanaque do folclore brasileiro", "", "Livro", "398", "Folclore", "AG", 1, 2},
        {"Mitos e lendas da Amazônia", "", "Livro", "398", "Folclore", "LIJ", 1, 2},
        {"Histórias e saberes da cultura afro-brasileira", "", "Livro", "94(81)", "Cultura afro-brasileira", "AG", 1, 2},
        {"Os povos indígenas do Brasil", "", "Livro", "94(81)", "Povos indígenas", "AG", 1, 2},
        {"A água nossa de cada dia", "", "Livro", "502", "Meio ambiente", "AG", 1, 2},
        {"O cerrado e seus segredos", "", "Livro", "502", "Meio ambiente", "AG", 1, 1},
        {"Viagem pelo sistema solar", "", "Livro", "52", "Astronomia", "LIJ", 1, 2},
        {"Introdução à astronomia para jovens", "", "Livro", "52", "Astronomia", "AG", 1, 1},
        {"Os dinossauros do Brasil", "", "Livro", "56", "Ciências", "LIJ", 1, 2},
        {"O corpo humano por dentro", "", "Livro", "61", "Saúde", "AG", 1, 2},
        {"Primeiros socorros na escola", "", "Livro", "61", "Saúde", "SP", 1, 1},
        {"Horta na escola: cultivo passo a passo", "", "Livro", "63", "Meio ambiente", "AG", 1, 1},
        {"Receitas da culinária caipira", "", "Livro", "641.5", "Culinária", "AG", 1, 1},
        {"Descobrindo os números primos", "", "Livro", "51", "Matemática", "AG", 1, 1},
        {"Lógica e raciocínio: desafios para jovens", "", "Livro", "16", "Matemática", "AG", 1, 2},
        {"A química do cotidiano", "", "Livro", "54", "Química", "AG", 1, 1},
        {"Física em casa: experimentos simples", "", "Livro", "53", "Física", "AG", 1, 2},
        {"Mulheres que mudaram a ciência", "", "Livro", "929", "Ciências", "AG", 1, 2},
        {"Grandes invenções da humanidade", "", "Livro", "94(100)", "História", "AG", 1, 1},
        {"A Revolução Industrial em quadrinhos", "", "Livro", "94(100)", "Quadrinhos", "LIJ", 1, 2},
        {"Cidadania se aprende na escola", "", "Livro", "37", "Cidadania", "SP", 1, 1},
        {"Educação financeira para jovens", "", "Livro", "33", "Cidadania", "AG", 1, 1},
        {"Pequeno manual de boas maneiras digitais", "", "Livro", "004", "Tecnologia", "AG", 1, 1},
        {"Programação para iniciantes", "", "Livro", "004", "Tecnologia", "AG", 1, 1},
        {"Música popular brasileira: uma introdução", "", "Livro", "78", "Música", "AG", 1, 1},
        {"A arte de Aleijadinho", "", "Livro", "73", "Arte", "AG", 1, 1},
        {"Xadrez para iniciantes", "", "Livro", "794", "Jogos", "AG", 1, 2},
        {"Brincadeiras e jogos populares", "", "Livro", "796", "Jogos", "LIJ", 1, 1},
        {"Redação para o ENEM: técnicas e exemplos", "", "Livro", "811.134.3", "Vestibular e ENEM", "AG", 1, 3},
        {"Guia de estudos para o ENEM", "", "Livro", "37", "Vestibular e ENEM", "AG", 1, 2},
        {"Manual de orientação da biblioteca escolar", nullptr, "Folheto", "37", "Educação", "REF", 2, 1},
        {"Biomas brasileiros", nullptr, "DVD", "502", "Meio ambiente", "VID", 1, 2},
        {"A formação do povo brasileiro", nullptr, "DVD", "94(81)", "História do Brasil", "VID", 1, 1},
        {"O noviço: gravação da montagem escolar", nullptr, "DVD", "869.0(81)-2", "Teatro", "VID", 1, 1},
        {"Experimentos de física em vídeo", nullptr, "DVD", "53", "Física", "VID", 1, 1},
        {"Sistema solar: uma viagem animada", nullptr, "DVD", "52", "Astronomia", "VID", 1, 1},
        {"Cantigas de roda", nullptr, "CD de áudio", "78", "Música", "VID", 1, 1},
        {"Mapa político do Brasil", nullptr, "Mapa", "912", "Geografia", "MAP", 2, 2},
        {"Mapa-múndi político", nullptr, "Mapa", "912", "Geografia", "MAP", 2, 2},
        {"Mapa físico da América do Sul", nullptr, "Mapa", "912", "Geografia", "MAP", 2, 1},
        {"Mapa do estado de São Paulo", nullptr, "Mapa", "912", "Geografia", "MAP", 2, 1},
        {"Mapa histórico: capitanias hereditárias", nullptr, "Mapa", "912", "História do Brasil", "MAP", 2, 1},
    };
    // Built on first use like the other lists; the title strings and nullptr authors stay valid
    // until exit.
    return works;
}

// Periodicals and comics. kind names a titleKinds description whose periodical flag is true, and
// area and subject follow the same rules as the other lists. "Jornal da Região" is filed under the
// top-level area "0". "Turma do Quintal" shares "82-93" with the young readers' magazine but takes
// the subject "Quadrinhos".
const std::vector<PeriodicalEntry>& periodicalList() {
    static const std::vector<PeriodicalEntry> periodicals = {
        {"Revista Ciência Jovem", "Revista", "5", "Ciências"},
        {"Revista Escola Viva", "Revista", "37", "Educação"},
        {"Geografia em Foco", "Revista", "91", "Geografia"},
        {"Horizonte Histórico", "Revista", "94", "História"},
        {"Pequeno Leitor", "Revista", "82-93", "Literatura infantojuvenil"},
        {"Mundo Animal", "Revista", "57", "Biologia"},
        {"Tecnologia Hoje", "Revista", "004", "Tecnologia"},
        {"Esporte e Saúde", "Revista", "796", "Esportes"},
        {"Língua Viva", "Revista", "811.134.3", "Língua portuguesa"},
        {"Jornal da Região", "Jornal", "0", "Atualidades"},
        {"O Aurora: jornal dos alunos", "Jornal", "37", "Educação"},
        {"Turma do Quintal", "Gibi", "82-93", "Quadrinhos"},
    };
    // Like the other accessors, the list is built once and lasts until program exit, so the
    // returned reference never dangles.
    return periodicals;
}

} // namespace nuvo::demo
