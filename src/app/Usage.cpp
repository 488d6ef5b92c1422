/*
 * Keeps the Turkish wording that documents the command line and lays it out as plain text. The
 * tables of options, variables, settings keys and exit statuses know nothing of layout: helpText
 * passes them through labelled, which wraps with filled and indents the result, while synopsisText
 * lays out the ways to call the program through call. The longer prose, such as description,
 * workbooks and output, is returned as unwrapped paragraphs and stays out of helpText, which
 * points to the manual page. Kinds come from importKinds(), so a new one appears under --kind
 * without a change here.
 */
#include "Usage.h"

#include "GarvinaVersion.h"
#include "ImportKinds.h"

namespace garvina::usage {

namespace {

// Widths are counted in QString characters, not bytes: a Turkish letter such as ş takes one column
// here although it is two bytes in UTF-8.
constexpr int helpWidth = 79;
constexpr int labelWidth = 20; // where the text of an option, a variable or a key begins

// Fills each "\n"-separated line of text into lines of at most width characters.
QStringList filled(const QString& text, int width) {
    QStringList lines;
    // split keeps empty parts, so an empty text still gives one empty line. The result therefore
    // has at least one entry, which labelled relies on when it takes the first.
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word. At width 57 a line of 50 characters still takes
            // a word of 6 (50 + 1 + 6 = 57), while one of 7 starts the next line. A word longer
            // than the width is not cut: it gets a line of its own and runs past the limit.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines.append(line);
    }
    return lines;
}

QString indented(const QStringList& lines, int indent) {
    QString text;
    for (const QString& line : lines)
        text += QString(indent, u' ') + line + u'\n';
    return text;
}

// "  label      text", the text filled beside the label, or below it where the label is long.
QString labelled(const QString& label, const QString& text) {
    // The text begins after 22 characters, which leaves 79 - 22 = 57 for each of its lines.
    const int textColumn = 2 + labelWidth;
    QStringList lines = filled(text, helpWidth - textColumn);
    QString first = QStringLiteral("  ") + label;
    // At least two spaces must part the label from its text, so a label of up to 18 characters
    // shares the line. "--list-databases" has 16 and is followed by four spaces; "--deneme,
    // --dry-run" has 19, and 2 + 19 + 2 > 22 puts its text below.
    if (first.size() + 2 > textColumn)
        return first + u'\n' + indented(lines, textColumn);
    // takeFirst removes the line set beside the label, so indented adds just the rest, which is
    // nothing for a text of one line.
    first += QString(textColumn - first.size(), u' ') + lines.takeFirst() + u'\n';
    return first + indented(lines, textColumn);
}

// An option that takes no value shows its names alone, as in "--help, -h"; one with a value ends
// in its placeholder, as in "--kind K".
QString optionLabel(const Option& option) {
    QString label = option.names.join(QStringLiteral(", "));
    if (!option.value.isEmpty())
        label += u' ' + option.value;
    return label;
}

// One way to call the program, its words filled with the later lines under the first word.
QString call(const QStringList& words) {
    // An entry of words is placed whole, so "--kind K" stays on one line, which filled would not
    // guarantee as it breaks at every space.
    const QString start = QStringLiteral("  ") + programName();
    QString text = start;
    int lineLength = int(start.size());
    for (const QString& word : words) {
        // The program name with its indent takes 15 characters. In the import form, the words up
        // to "--kind K" bring the line to 61, and "[--failures DOSYA]" would make 61 + 1 + 18 =
        // 80, so it moves down. The new line starts with 15 spaces, and the space added before the
        // word sets it exactly under the first word.
        if (lineLength + 1 + word.size() > helpWidth) {
            text += u'\n' + QString(start.size(), u' ');
            lineLength = int(start.size());
        }
        text += u' ' + word;
        lineLength += int(word.size()) + 1;
    }
    return text + u'\n';
}

// The line breaks survive into the help because filled wraps each line of a text separately, so
// each kind begins on a line of its own below the introduction. The number and name shown are the
// kind's index and cliName.
QString kindList() {
    QString text = QStringLiteral("aktarım türü, numarasıyla ya da adıyla:");
    for (const ImportKind& kind : importKinds())
        text += QStringLiteral("\n%1 %2: %3").arg(kind.index).arg(kind.cliName, kind.option);
    return text;
}

// Begins with a blank line and ends with a line break, so sections can be appended to one another
// without separators.
QString section(const QString& heading, const std::vector<Entry>& entries) {
    QString text = u'\n' + heading + u'\n';
    for (const Entry& entry : entries)
        text += labelled(entry.name, entry.text);
    return text;
}

// Used by both description and helpText, so the two explain the modes in the same words. It is one
// unwrapped paragraph; helpText fills it to the help's width.
QString modes() {
    return QStringLiteral(
        "Seçeneksiz çalıştırıldığında aktarım penceresini açar. --list-databases ile "
        "sunucudaki, aktarım yapılabilecek veritabanlarını listeler. Bir Excel dosyası, "
        "--database ve --kind ile pencere açmadan aktarır ve sonucu standart çıktıya yazar. "
        "--template bir aktarım türünün doldurulacak şablonunu yazar.");
}

} // namespace

QString programName() { return QStringLiteral("garvina-aktar"); }

QString versionText() { return programName() + u' ' + QString::fromLatin1(GARVINA_VERSION); }

QString summary() {
    return QStringLiteral("Excel çalışma kitaplarındaki tanımları Garvina veritabanına aktarır");
}

// One entry for each form of call, with an option and its value in a single string so that call
// keeps them together. The empty first entry prints as the program name alone, the form that opens
// the window.
std::vector<QStringList> synopsis() {
    return {
        {},
        {"[--server S]", "[--user U]", "--list-databases"},
        {"[--server S]", "--database D", "[--user U]", "--kind K", "[--failures DOSYA]",
         "[--deneme]", "EXCEL_DOSYASI"},
        {"--template K", "DOSYA.xlsx"},
        {"--help", "|", "--version"},
    };
}

// The help lists the options in this order. The table is built at the first call and kept until
// the program ends, so the reference stays valid and kindList runs once. A line break inside a
// text is kept in the help: the --server text uses them to give each kind of server its own line.
// The last member, where given, tells whether the value is a kind or a file.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {{"--server"},
         "S",
         "Sql sunucu (varsayılan: garvina.ini, [SERVER] ServerAdi):\n"
         "sqlite:KLASÖR: gömülü SQLite, KLASÖR/AD.sqlite dosyaları\n"
         "postgresql://SUNUCU[:PORT]: PostgreSQL\n"
         "., (local), SUNUCU, SUNUCU\\ÖRNEK, SUNUCU,PORT: SQL Server (ODBC, FreeTDS)"},
        {{"--user"}, "U", "sunucu kullanıcısı (varsayılan: GARVINA)"},
        {{"--database"}, "D", "tanımların aktarılacağı veritabanı"},
        {{"--kind"}, "K", kindList(), Completes::Kinds},
        {{"--failures"},
         "DOSYA",
         "aktarılamayan kayıtların listesini, sonuç penceresindeki Sakla gibi DOSYA içine "
         "yazar; adı .txt ile bitmiyorsa .txt eklenir. Adı .xlsx ile biten DOSYA ise bir "
         "çalışma kitabı olur: 1. satırda aktarım türünün başlıkları, altında aktarılamayan "
         "her satır kaynaktaki hücreleriyle, türün sütunlarından sonra \"Satır\" (kaynaktaki "
         "satır), \"Hata\" (neden) ve gerekirse \"Uyarı\". Düzeltilen kitap olduğu gibi "
         "yeniden aktarılır. "
         "DOSYA'nın klasörü var olmalıdır: bu, hiçbir şey yazılmadan önce denetlenir.",
         Completes::Files},
        {{"--deneme", "--dry-run"},
         {},
         "aktarımı, sonunda geri alınan tek bir işlem (transaction) içinde yapar: gerçek bir "
         "aktarımla aynı hata satırları ve aynı sayı çıkar, veritabanına hiçbir şey yazılmaz."},
        {{"--template", "--sablon"},
         "K",
         "K aktarım türünün boş şablonunu, adı .xlsx ile bitmiyorsa .xlsx eklenerek verilen "
         "dosyaya yazar: 1. satırda başlıklar (zorunlu olanlar koyu), metin sütunları metin "
         "biçiminde; ikinci sayfa her sütunu açıklar. Şablon, doldurulmadan aktarılırsa hiçbir "
         "şey aktarmaz.",
         Completes::Kinds},
        {{"--list-databases"},
         {},
         "sunucudaki, aktarım yapılabilecek veritabanlarını her satıra bir ad yazarak listeler"},
        {{"--help", "-h"}, {}, "bu yardımı gösterir"},
        {{"--version"}, {}, "sürümü gösterir"},
    };
    return table;
}

// The two password variables are those that CommandLineRun.cpp reads by the same names; a name
// changed there has to be changed here by hand.
const std::vector<Entry>& environment() {
    static const std::vector<Entry> table = {
        {"GARVINA_PASSWORD",
         "sunucu parolası (yoksa boş); parola komut satırından hiçbir zaman alınmaz"},
        {"GARVINA_WORKBOOK_PASSWORD", "parolayla korunan bir çalışma kitabının parolası"},
        {"GARVINA_INI", "ayarlar dosyasının yolu"},
        {"LANG, LC_ALL",
         "bölge ayarları: ondalık ayırıcı, kısa tarih biçimi ve büyük harfe çevirme"},
    };
    return table;
}

// Ends in a colon because helpText prints the settings keys directly below it.
QString settingsFile() {
    return QStringLiteral(
        "Ayarlar dosyası garvina.ini: GARVINA_INI verilmişse o dosya, verilmemişse "
        "$XDG_CONFIG_HOME/garvina.ini (~/.config/garvina.ini) varsa o, yoksa /etc/garvina.ini. "
        "Program başlarken bir kez okunur, hiç yazılmaz. Bölümü [SERVER]; anahtarların hepsi "
        "isteğe bağlıdır:");
}

// The defaults are repeated here as words. The "." of ServerAdi, for example, is the initial value
// of Settings::serverAdi, and changing it there leaves this text as it was.
const std::vector<Entry>& settingsKeys() {
    static const std::vector<Entry> table = {
        {"ServerAdi", "Sql sunucu (varsayılan: \".\")"},
        {"OdbcSurucu", "SQL Server için ODBC sürücüsünün adı (varsayılan: FreeTDS)"},
        {"BaglantiZamanAsimi",
         "sunucunun bağlantıyı yanıtlaması için beklenen saniye (varsayılan: 15)"},
        {"SorguZamanAsimi",
         "bir komutun ya da bir kilidin, aktarım sona ermeden sürebileceği saniye "
         "(varsayılan: 30)"},
    };
    return table;
}

// The numbers repeat the ExitStatus values as text, so a status added or renumbered there needs
// the same change here. The difference between 1 and 2 matters to scripts: 1 is a run that reached
// its end with failed rows, 2 one that did not start or broke off.
const std::vector<Entry>& exitStatuses() {
    static const std::vector<Entry> table = {
        {"0", "bütün veri satırları aktarıldı"},
        {"1", "aktarım tamamlandı, aktarılamayan kayıtlar var"},
        {"2", "aktarım başlayamadı ya da yarıda kaldı (bağlantı koptu, disk doldu, kilit, "
              "çalışma kitabı, sayaç)"},
        {"64", "kullanım hatası"},
        {"130", "Ctrl-C (SIGINT) ile durduruldu"},
        {"143", "SIGTERM ile durduruldu"},
    };
    return table;
}

// Each entry pairs an explanation with the shell lines to type. The doubled backslash at a line's
// end is one backslash in the output and continues the command on the next line, whose indent is
// part of the string. Kind names such as iscilik and stok are written out here rather than taken
// from importKinds(), so they must follow any change of cliName.
const std::vector<Example>& examples() {
    static const std::vector<Example> table = {
        {"SQLite: /srv/garvina/GARVINA_2024.sqlite veritabanına işçilik tanımlarını aktarır, "
         "aktarılamayanları hatalar.txt dosyasına yazar:",
         {"garvina-aktar --server sqlite:/srv/garvina --database GARVINA_2024 \\",
          "    --kind iscilik --failures hatalar iscilik.xlsx"}},
        {"PostgreSQL: parolayı sorar, veritabanlarını listeler, sonra stok tanımlarını "
         "önce deneme olarak aktarır:",
         {"read -rs GARVINA_PASSWORD && export GARVINA_PASSWORD",
          "garvina-aktar --server postgresql://veri.example.com:5432 --user garvina \\",
          "    --list-databases",
          "garvina-aktar --server postgresql://veri.example.com:5432 --user garvina \\",
          "    --database GARVINA_2024 --kind stok --deneme stok.ods"}},
        {"Bir aktarım turu: cari şablonunu yazar; doldurulan kitabı aktarır, aktarılamayanları "
         "hatalar.xlsx'e yazar; orada düzeltilen satırları yeniden aktarır:",
         {"garvina-aktar --template cari cari.xlsx",
          "garvina-aktar --server sqlite:/srv/garvina --database GARVINA_2024 \\",
          "    --kind cari --failures hatalar.xlsx cari.xlsx",
          "garvina-aktar --server sqlite:/srv/garvina --database GARVINA_2024 \\",
          "    --kind cari --failures hatalar2.xlsx hatalar.xlsx"}},
        {"SQL Server: SUNUCU üzerindeki SQLEXPRESS örneğine, parolası GARVINA_PASSWORD'da "
         "olan sa kullanıcısıyla cari tanımlarını aktarır:",
         {"garvina-aktar --server 'SUNUCU\\SQLEXPRESS' --user sa \\",
          "    --database GARVINA_2024 --kind cari cari.xls"}},
    };
    return table;
}

QStringList description() {
    return {QStringLiteral(
                "garvina-aktar, bir Excel çalışma kitabının ilk çalışma sayfasındaki cari, "
                "stok, işçilik, araç ve satış fiyatı tanımlarını satır satır bir Garvina firma "
                "veritabanına aktarır ve aktarılamayan kayıtları bildirir."),
            modes()};
}

QStringList workbooks() {
    QStringList extensions;
    for (const QString& extension : workbookExtensions())
        extensions.append(u'.' + extension);
    // Taken off the list so that it can follow "ve": the sentence then reads ".xls, .xlsx, .xlsm,
    // .xltx, .xltm, .xlsb ve .ods". The list must not be empty here.
    const QString last = extensions.takeLast();
    return {
        QStringLiteral("%1 ve %2 çalışma kitapları okunur; biçim, dosyanın adından değil "
                       "içeriğinden anlaşılır.")
            .arg(extensions.join(QStringLiteral(", ")), last),
        QStringLiteral("CSV ve metin dosyaları (%1) da okunur: kodlaması, sütun ayırıcısı ve "
                       "tırnakları içeriğinden bulunur; sayılar ve tarihler bölge ayarlarına göre "
                       "okunur, baştaki sıfırıyla yazılmış kodlar ve 15 basamaktan uzun sayılar "
                       "metin olarak kalır.")
            .arg(u'.' + textExtensions().join(QStringLiteral(", ."))),
        QStringLiteral(
            "Yalnızca ilk çalışma sayfası okunur: 1. satır başlıkları tutar ve okunmaz; veri "
            "satırları 2. satırdan, anahtar sütunu boş olan ilk satıra kadar sürer. Her aktarım "
            "türünün beklediği sütunları aktarım penceresindeki \"Gerekli Excel Formatı\" "
            "gösterir."),
    };
}

// The first paragraph describes the template, the second the failures workbook. Sheet names and
// added columns are quoted as fixed text, so a change to the written workbooks has to be repeated
// here.
QStringList writtenWorkbooks() {
    return {
        QStringLiteral(
            "--template ve adı .xlsx ile biten --failures birer .xlsx çalışma kitabı yazar. İlk "
            "sayfaları \"Sayfa1\", 1. satırları aktarım türünün \"Gerekli Excel Formatı\" "
            "penceresindeki başlıklarıdır: zorunlu sütunların başlıkları koyu ve bir açıklama "
            "notu taşır; metin okunan sütunlar metin biçimindedir, böylece \"00042\" gibi bir "
            "kodun baştaki sıfırları kalır. Şablonun ikinci sayfası \"Açıklamalar\" her "
            "sütunun başlığını, genişliğini, nasıl okunduğunu ve zorunlu olup olmadığını "
            "söyler. Aynı şablonu pencerede \"Şablonu Kaydet\" düğmesi yazar."),
        QStringLiteral(
            "Hata kitabında aktarılamayan her satır, kaynak kitaptaki sırasıyla ve hücreleri "
            "kaynakta olduğu gibi (metin metin, sayı sayı, tarih tarih olarak) yer alır; türün "
            "son sütunundan sonra \"Satır\" kaynaktaki satırı, \"Hata\" nedeni, \"Uyarı\" "
            "satırın kesilen ya da dönüştürülemeyen değerlerini tutar. Yarıda "
            "kalan ya da durdurulan bir aktarımda aktarılmadan kalan satırlar da kitaba girer. "
            "Türün sütunlarından sonrası hiç okunmadığından, düzeltilen kitap olduğu gibi "
            "yeniden aktarılır."),
    };
}

// The first paragraph is about standard output, the second about standard error, the same division
// StandardOutputReport makes. The quoted count line repeats the literal in its showModal, down to
// the space before the colon.
QStringList output() {
    return {
        QStringLiteral("Standart çıktı, sonuç penceresinin gösterdiğini tutar: liste başlığı, "
                       "aktarılamayan her kayıt için bir satır ve \"Başarıyla Aktarılan Kayıt "
                       "Sayısı : N\". --list-databases her satıra bir veritabanı adı yazar."),
        QStringLiteral(
            "Standart hata; ilerlemeyi (yalnızca bir uçbirimde), aktarılamayan her "
            "kaydın veritabanından gelen nedenini, çalışma kitabındaki gibi "
            "aktarılamayan her değeri (sütununa sığmayıp kesilen, sütununun türünde "
            "olmayan, sonucu dosyada kayıtlı olmayan formül) satırıyla, veritabanının "
            "hatasız alıp eklemediği her kaydı (tablonun bir tetikleyicisi ya da "
            "kuralı kayıt atlıyorsa; satır yine de sayılır) satırıyla, her aktarımın "
            "sonunda okunan satırların dökümünü (\"Okunan: N satır; aktarılan: A; "
            "aktarılamayan: F\", fiyat güncellemesinde \"; eşleşmeyen: U\", veritabanının "
            "eklemediğini bildirdiği kayıtlar varsa \"; eklenmemiş olabilir: E\", yarıda "
            "kalan bir aktarımda aktarılmadan kalan satırlar da; toplamı her zaman N), "
            "1. satır başka bir aktarım türünün başlıklarına benziyorsa \"Uyarı:\" ile "
            "başlayan bir uyarıyı (aktarım yine de sürer) ve \"Hata:\" ile başlayan "
            "hata iletilerini tutar."),
    };
}

// The names stand in the order of importKinds(), without the numbers that kindList also offers.
QStringList kindNames() {
    QStringList names;
    for (const ImportKind& kind : importKinds())
        names.append(kind.cliName);
    return names;
}

// Written without the dot, which workbooks adds. The order is the one readers see, and the last
// entry is the one placed after "ve".
QStringList workbookExtensions() { return {"xls", "xlsx", "xlsm", "xltx", "xltm", "xlsb", "ods"}; }

QStringList textExtensions() { return {"csv", "txt"}; }

// Carries its own heading and final line break, so it can be printed alone or, as in helpText,
// begin a longer text.
QString synopsisText() {
    QString text = QStringLiteral("Kullanım:\n");
    for (const QStringList& words : synopsis())
        text += call(words);
    return text;
}

QString helpText() {
    QString text = synopsisText();
    // The first line break leaves a blank line above the paragraph; the last is needed because
    // join puts none after the final line.
    text += u'\n' + filled(modes(), helpWidth).join(u'\n') + u'\n';
    text += QStringLiteral("\nSeçenekler:\n");
    for (const Option& option : options())
        text += labelled(optionLabel(option), option.text);
    text += section(QStringLiteral("Ortam değişkenleri:"), environment());
    // This paragraph takes the place of a heading, so the keys are added one by one with labelled
    // instead of through section.
    text += u'\n' + filled(settingsFile(), helpWidth).join(u'\n') + u'\n';
    for (const Entry& key : settingsKeys())
        text += labelled(key.name, key.text);
    text += section(QStringLiteral("Çıkış durumu:"), exitStatuses());
    text += QStringLiteral("\nAyrıntılar ve örnekler: man garvina-aktar\n");
    return text;
}

} // namespace garvina::usage
