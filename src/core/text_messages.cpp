// The message table. Kept in code rather than in a data file: it is fixed for the run, it is needed
// before any data is loaded (the first-launch reminders are scheduled while the level is created),
// and code names its messages, so a misspelt or missing entry must stop the build, not a player.
#include <span>
#include <string_view>

#include "core/text_localization.h"

namespace {

// clang-format off
constexpr text_localization::Message kMessages[] = {
    {"insuffiecent_res",
     "[ru]Недостаточно денег[/ru][en]Insufficient Resource[/en]"},
    {"invalid_pb",
     "[ru]<size=30><color=#ff0000ff>✖</color></size> Невозможно здесь построить[/ru][en]<size=30><color=#ff0000ff>✖</color></size> Invalid Build Point[/en]"},
    {"invalid_pb2",
     "[ru]<size=60><color=#ff0000ff>✖</color></size>\nЗДЕСЬ НЕЛЬЗЯ ПОСТРОИТЬ[/ru][en]<size=60><color=#ff0000ff>✖</color></size>\nUNABLE TO BUILD HERE[/en]"},
    {"valid_pb2",
     "[ru]<size=60><color=#00ff00ff>✓</color></size>\n[/ru][en]<size=60><color=#00ff00ff>✓</color></size>\n[/en]"},
    {"lvl_complete",
     "[ru]Уровень завершен![/ru][en]Level Completed[/en]"},
    {"game_over",
     "[ru]Поражение[/ru][en]Game Over[/en]"},
    {"spawn",
     "[ru]Старт волны[/ru][en]Spawn[/en]"},
    {"onboarding_ongoing",
     "[ru]Недоступно, обучение еще не завершено[/ru][en]Onboarding is in process, please wait[/en]"},
    {"upgrade_in_progress",
     "[ru]Улучшение еще не завершено[/ru][en]Upgrade still in progress[/en]"},
    {"build_in_progress",
     "[ru]Постройка еще не завершена[/ru][en]Build still in progress[/en]"},
    {"upgrade_unaviable",
     "[ru]Улучшение не доступно[/ru][en]Upgrade unavailable[/en]"},
    {"nearest_to_base",
     "[ru]Ближайший к базе[/ru][en]Nearest To Goal[/en]"},
    {"nearest",
     "[ru]Ближайший[/ru][en] Nearest[/en]"},
    {"strongest",
     "[ru]Сильнейший[/ru][en]Strongest[/en]"},
    {"weakest",
     "[ru]Слабейший[/ru][en]Weakest[/en]"},
    {"rnd",
     "[ru]Случайный[/ru][en]Random[/en]"},
    {"hold_and_touch",
     "[ru]Нажми и держи для инфо об улучшении[/ru][en]Touch & hold for upgrade info[/en]"},
    {"target",
     "[ru]Цель: [/ru][en]Target: [/en]"},
    {"dmg",
     "[ru]Урон: [/ru][en]Damage: [/en]"},
    {"aoe_dmg",
     "[ru]AOE урон: [/ru][en]AOE dmg: [/en]"},
    {"cooldown",
     "[ru]Перезаряд: <b>[/ru][en]Cooldown: <b>[/en]"},
    {"range",
     "[ru]Дальность: [/ru][en]Range: [/en]"},
    {"crit",
     "[ru] крит: [/ru][en] crit: [/en]"},
    {"td_screen",
     "[ru]Экран обороны базы[/ru][en]Tower Defence Screen[/en]"},
    {"factory_screen",
     "[ru]Экран постройки заводов[/ru][en]Factory Build Screen[/en]"},
    {"tutor_2",
     "[ru]Это наша база, синие сердца ниже - ее здоровье. Цель врага - добраться до базы и нанести ей урон. Наши боевые машины и строения окрашены в синий цвет.[/ru][en]This is our base. Enemy battle units are trying to reach and damage it. Hearts below indicate base health. Blue color indicates our forces.[/en]"},
    {"tutor_dnd",
     "[ru]Построим автоматические защитные пушки <color=#00ff00ff>вдоль</color> пути следования вражеской армии. <color=#00ff00ff>ПЕРЕТАЩИТЕ</color> одну из пушек на игровое поле.[/ru][en]Let's build automatic towers along the enemy path to defend our base. <color=#00ff00ff>DRAG & DROP</color> one of the towers <color=#00ff00ff>ON THE GRID</color>.[/en]"},
    {"tutor_dnd2",
     "[ru]Построим завод для производства нового типа боевых машин. <color=#00ff00ff>ПЕРЕТАЩИТЕ</color> одну из карточек завода из левого нижнего угла на зеленый маркер[/ru][en]It is the time to build new units factory to reinforce our army. <color=#00ff00ff>DRAG & DROP</color> one of the factories pictures <color=#00ff00ff>ON THE GRID</color>[/en]"},
    {"notif_desp1",
     "[ru]Защити базу, атакуй врага[/ru][en]Defend your base, attack your enemies[/en]"},
    {"notif_desp3",
     "[ru]Построй пушки и заводы техники[/ru][en]Build towers and unit factories[/en]"},
    {"notif_desp5",
     "[ru]Сыграем?[/ru][en]Let's play?[/en]"},
    {"notif_desp7",
     "[ru]Нажми чтобы играть[/ru][en]Tap to play[/en]"},
    {"notif_desp28",
     "[ru]ЗАЩИТИ СВОЮ БАЗУ![/ru][en]DEFEND YOUR BASE![/en]"},
    {"rate_filter_title",
     "[ru]Поделитесь своим мнением об игре, это важно для нас![/ru][en]Tell us what do you think about the game[/en]"},
    {"rate_filter_like",
     "[ru]<size=26>☺</size> Мне нравится[/ru][en]<size=26>☺</size> I LIKE IT ![/en]"},
    {"rate_filter_unlike",
     "[ru]<size=26>☹</size> Мне не нравится[/ru][en]<size=26>☹</size> I DO NOT LIKE IT[/en]"},
    {"sell_filter_title",
     "[ru]Точно продать?[/ru][en]Are you sure you want to sell it?[/en]"},
    {"sell_filter_like",
     "[ru]ДА[/ru][en]YES[/en]"},
    {"sell_filter_unlike",
     "[ru]НЕТ[/ru][en]NO[/en]"},
    {"button_tutor_0",
     "[ru]Каждый раз, когда вражеская боевая машина достигает нашей базы, мы теряем одну жизнь. Если мы потеряем все жизни игра будет проиграна.[/ru][en]We lose one life every time then the enemy battle unit reaches our base. We will lose the game if your base runs out of life.[/en]"},
    {"button_tutor_1",
     "[ru]Деньги дают за уничтожение врагов и просто так, каждую секунду. Можно построить особый завод, чтобы ускорить прирост денег. Карточки строений, на которые вам не хватает денег - затемнены. Самая простая тактика - тратить деньги на заводы, пушки или их улучшения, как только карточка строения становится доступна.[/ru][en]You will get the money for destroying enemy units and collect more coins every second. Also, you can build a special factory to increase income. Some cards is unavailable (darkened) because you have not enough money. The simplest win strategy is to spend money on factories, towers or upgrades as soon as card become available[/en]"},
    {"button_tutor_2",
     "[ru]Здесь можно увидеть сколько жизней осталось у вражеской базы и запас денег противника.[/ru][en]Orange hearts indicate the health of the enemy base. Orange dollar sign indicates enemy money reserve.[/en]"},
    {"button_tutor_3",
     "[ru]В левой части экрана находятся карточки заводов. Заводы нужно строить, чтобы производить разнообразные боевые машины, атакующие врага.[/ru][en]Factory cards located on the left part of the screen. You will need factories to produce varied battle units. These units will attack the enemy base.[/en]"},
    {"button_tutor_4",
     "[ru]В правой части экрана находятся карточки пушек. Пушки нужно строить чтобы защищать базу от вражеских боевых машин.[/ru][en]Towers cards located on the right part of the screen. You will need the towers to defend your base against enemy battle units.[/en]"},
    {"button_tutor_5",
     "[ru]Сейчас подсвечена вспомогательная кнопка для быстрого переключения между экранами атаки и защиты.[/ru][en]This button is intended for quick switching between attack and defends screens.[/en]"},
    {"button_tutor_6",
     "[ru]Это кнопка меню, одна из доступных опций - переиграть уровень[/ru][en]Menu. One of the options is a restart of the level.[/en]"},
    {"button_tutor_7",
     "[ru]Кнопки управления скоростью игры, можно ускорить или замедлить темп игры.[/ru][en]These buttons are intended for changing game speed.[/en]"},
    {"button_tutor_8",
     "[ru]Игра полностью симметрична. Есть карта с нашей базой, на которой компьютерный враг стоит заводы, а мы - пушки для защиты. И есть зеркальная карта с базой врага, где уже мы строим заводы чтобы усилить атаку, а враг - пушки чтобы защитить свою базу.[/ru][en]You will fight against a computer player. Both of you have resources, the life of the base and cards that allow building factories and towers. On the first map, with our base, we can build towers to defend it, while the enemy can build factories to increase pressure on our defense. On the second, the mirror map, the enemy has the base and he builds a defense while you can build factories to improve attack capabilities.[/en]"},
    {"button_tutor_9",
     "[ru]Все строения в игре можно улучшать. Противник будет стремиться занять заводами места, где вам было бы удобно расположить пушки. Вы тоже можете мешать противнику. После каждого уровня вам будут доступны новые карточки строений.[/ru][en]All buildings are upgradable. The enemy will try to occupy the best places for your towers by his factories. You can do the same thing. Each new level unlocks a new tower or factory card.[/en]"},
    {"help_btn",
     "[ru]Как играть  ?  [/ru][en]How to play  ?  [/en]"},
};
// clang-format on

consteval bool KeysAreUnique() {
    // The inner loop starts after i, so each pair of entries is compared once and no entry is
    // compared with itself. The table's 50 entries give 50 * 49 / 2 = 1225 comparisons, all made
    // by the compiler; the running game does none of them.
    for (std::size_t i = 0; i < std::size(kMessages); ++i) {
        for (std::size_t j = i + 1; j < std::size(kMessages); ++j) {
            if (kMessages[i].key == kMessages[j].key) {
                return false;
            }
        }
    }
    // An empty or one-entry table would also end here, since it holds no pair to compare.
    return true;
}
// MessageText stops at the first match, so without this check a repeated key would still build and
// the text of the later entry could never reach a field.
static_assert(KeysAreUnique(), "a message key is listed twice");

// Evaluated while compiling: a field whose key is missing from the table does not build.
consteval std::string_view MessageText(std::string_view key) {
    // The search runs in table order and ends at the first match. Its cost falls on the build, and
    // because fields are found by key and not by position, table entries can be reordered without
    // touching the definitions below.
    for (const auto& m : kMessages) {
        // The match covers the whole key, byte for byte: "nearest" does not match
        // "nearest_to_base", and a key spelt "upgrade_unaviable" has to be spelt the same way in
        // the table and in the call.
        if (m.key == key) {
            // The returned view points at a string literal, which lives for the whole run, so the
            // fields below can keep it without owning a copy.
            return m.text;
        }
    }
    // A throw reached during constant evaluation is a compile error, so no exception is ever
    // raised at run time. MessageText("gameover") would end here, because the table lists only
    // "game_over".
    throw "message missing from the table";
}

} // namespace

// Hands out a view of the table itself, in table order and without a copy. The table has static
// storage and is constant, so the span stays valid for the whole run and may be read even while
// other static objects are being initialised.
std::span<const text_localization::Message> text_localization::all_messages() {
    return kMessages;
}

// These fields are set by constant initialisation, before any start-up code runs, so static
// objects in other source files can read them whatever the link order. The compiler checks that a
// key exists but not that it belongs to its field: dmg = MessageText("aoe_dmg") would build and
// show the wrong text. Keep both names on a line equal.
const std::string_view text_localization::insuffiecent_res = MessageText("insuffiecent_res");
// Each field holds the whole bilingual text, tags included. It has to pass through get_locale, or
// a label with this component, before a player sees it; otherwise "[ru]" and "[en]" appear on
// screen.
const std::string_view text_localization::invalid_pb = MessageText("invalid_pb");
// Unlike invalid_pb, which puts a size 30 mark on the same line as the words, this one has a size
// 60 mark on a line of its own with the words beneath it.
const std::string_view text_localization::invalid_pb2 = MessageText("invalid_pb2");
// Holds a green mark and a line break but no words. The break gives it the same two-line shape as
// invalid_pb2, so in a label that can show either text the mark keeps its line.
const std::string_view text_localization::valid_pb2 = MessageText("valid_pb2");
const std::string_view text_localization::onboarding_ongoing = MessageText("onboarding_ongoing");
const std::string_view text_localization::upgrade_in_progress = MessageText("upgrade_in_progress");
const std::string_view text_localization::build_in_progress = MessageText("build_in_progress");
const std::string_view text_localization::upgrade_unaviable = MessageText("upgrade_unaviable");
// This text and game_over carry no size or colour tags, so their look comes entirely from the
// label that shows them.
const std::string_view text_localization::lvl_complete = MessageText("lvl_complete");
const std::string_view text_localization::game_over = MessageText("game_over");
const std::string_view text_localization::spawn = MessageText("spawn");
const std::string_view text_localization::td_screen = MessageText("td_screen");
const std::string_view text_localization::factory_screen = MessageText("factory_screen");
// The spaces around the question mark and the two after it are part of the stored text in both
// languages. Trimming them in the table would change the width of the caption.
const std::string_view text_localization::help_btn = MessageText("help_btn");
// This wording names the base, while the next one says only "nearest". They are separate targeting
// choices, and swapping their keys would still build.
const std::string_view text_localization::nearest_to_base = MessageText("nearest_to_base");
const std::string_view text_localization::nearest = MessageText("nearest");
const std::string_view text_localization::strongest = MessageText("strongest");
const std::string_view text_localization::weakest = MessageText("weakest");
const std::string_view text_localization::rnd = MessageText("rnd");
// The "&" in the English part is a plain character. These texts use angle brackets for styling and
// square brackets for languages, with no escape codes, so "&amp;" would be shown as typed.
const std::string_view text_localization::hold_and_touch = MessageText("hold_and_touch");
// The stat labels end in a colon and a space inside each language part, so a value can follow
// directly: "Damage: " and "12" make "Damage: 12". Pick the language first and append afterwards.
// A value added to the bilingual text would land behind "[/en]", outside both parts, and
// get_locale would drop it.
const std::string_view text_localization::target = MessageText("target");
const std::string_view text_localization::dmg = MessageText("dmg");
const std::string_view text_localization::aoe_dmg = MessageText("aoe_dmg");
// Both parts end with an opened <b>, so whatever is joined after the chosen part is drawn bold
// until a closing tag follows.
const std::string_view text_localization::cooldown = MessageText("cooldown");
const std::string_view text_localization::range = MessageText("range");
// Starts with a space as well as ending with one, so it can follow another value on the same line:
// "Damage: 12" and " crit: " join without running together.
const std::string_view text_localization::crit = MessageText("crit");
// Both parts refer to what is on screen: hearts below that show base health, and blue for the
// player's side. Moving the hearts or recolouring the units means changing this text too.
const std::string_view text_localization::tutor_2 = MessageText("tutor_2");
// The colour tags open and close within one language part. A tag pair that spanned "[/ru]" would
// be cut in half when a single part is taken out.
const std::string_view text_localization::tutor_dnd = MessageText("tutor_dnd");
// The Russian part places the factory cards in the lower left corner and names a green marker as
// the goal, while the English part says only "on the grid". A layout change can therefore make one
// language wrong and leave the other right.
const std::string_view text_localization::tutor_dnd2 = MessageText("tutor_dnd2");
// The reminder texts hold no size or colour tags, so once the language part is chosen they are
// plain text that can be shown outside the game's own labels.
const std::string_view text_localization::notif_desp1 = MessageText("notif_desp1");
const std::string_view text_localization::notif_desp3 = MessageText("notif_desp3");
const std::string_view text_localization::notif_desp5 = MessageText("notif_desp5");
const std::string_view text_localization::notif_desp7 = MessageText("notif_desp7");
const std::string_view text_localization::notif_desp28 = MessageText("notif_desp28");
const std::string_view text_localization::rate_filter_title = MessageText("rate_filter_title");
// The size tag encloses only the symbol, so the words after it keep the label's own size. The same
// holds for rate_filter_unlike.
const std::string_view text_localization::rate_filter_like = MessageText("rate_filter_like");
const std::string_view text_localization::rate_filter_unlike = MessageText("rate_filter_unlike");
const std::string_view text_localization::sell_filter_title = MessageText("sell_filter_title");
// Here "like" is the answer that confirms: the question asks whether the player is sure about
// selling, this field says yes and sell_filter_unlike says no.
const std::string_view text_localization::sell_filter_like = MessageText("sell_filter_like");
const std::string_view text_localization::sell_filter_unlike = MessageText("sell_filter_unlike");
// States game rules in words: one life lost for each enemy unit that reaches the base, and defeat
// when none are left. Nothing ties the text to the code that applies those rules, so the two must
// be changed together.
const std::string_view text_localization::button_tutor_0 = MessageText("button_tutor_0");
const std::string_view text_localization::button_tutor_1 = MessageText("button_tutor_1");
// Only the English part calls the hearts and the dollar sign orange. A change of those colours
// needs an edit there and none in the Russian part.
const std::string_view text_localization::button_tutor_2 = MessageText("button_tutor_2");
// This page puts the factory cards on the left of the screen and the next one puts the tower cards
// on the right, so a changed card layout affects both texts.
const std::string_view text_localization::button_tutor_3 = MessageText("button_tutor_3");
const std::string_view text_localization::button_tutor_4 = MessageText("button_tutor_4");
// The Russian part says the button is highlighted at this moment, so it is true only while the
// page is shown together with that highlight.
const std::string_view text_localization::button_tutor_5 = MessageText("button_tutor_5");
const std::string_view text_localization::button_tutor_6 = MessageText("button_tutor_6");
const std::string_view text_localization::button_tutor_7 = MessageText("button_tutor_7");
const std::string_view text_localization::button_tutor_8 = MessageText("button_tutor_8");
// Promises new cards after each level, which makes this page depend on how levels unlock
// buildings.
const std::string_view text_localization::button_tutor_9 = MessageText("button_tutor_9");
