/*
 * Looks up the flavour text shown for a monster, given its name as it appears in play. The texts
 * live twice: as a constant array of literals that needs no work at startup, and as a shared table
 * of strings that is filled from that array by the first lookup. Each lookup then strips a variant
 * word such as "quick " from the front of the name and walks the table for an exact match. A name
 * that matches no row gets a stock sentence instead of an error. The accessor for the table does
 * not fill it, so on its own it can hand out an empty table until some lookup has run.
 */
#include "monsters/monster_descriptions.h"

#include <iterator>

namespace {

// One row of the constant source text, kept as two pointers to string literals. Because the type
// has no constructor and owns nothing, the array of rows can be constexpr: the compiler lays it
// out and no code runs for it at startup. With std::string fields the long texts would have to be
// allocated while the array was being set up, which is what the comment on the array rules out.
// The literals live for the whole run, so nothing has to free them.
struct DescriptionText {
    // The key of the row, compared character for character, so spaces, hyphens and capitals count.
    // The ordinary kinds are in lower case and the five named demons begin with a capital:
    // "Vir've" is found, while "vir've" is not. A name here must not begin with one of the variant
    // words, because the lookup removes such a word before it searches and the row could then
    // never be reached. Renaming a kind elsewhere means changing its key here too, or its text is
    // lost.
    const char* name;
    // The text for the player, written as several adjacent literals that the compiler joins into
    // one. Nothing is put between the pieces, so a line that ends between two words carries the
    // space itself at its end; without it "refused to leave. It " and "flutters about" would run
    // together as "Itflutters". The texts contain no line breaks, so each one is a single long
    // line and any wrapping is left to whoever draws it.
    const char* description;
};

// The 136 kinds from the weakest to the strongest, then the five demons. Plain
// text: the table of strings is built on first use, since nothing of the
// game's may take memory before main.
constexpr DescriptionText descriptionRows[] = {
    {"rat",
     "This rodent, although surprisingly aggressive, looks like the most ordinary being here."},
    {"bat",
     "A bat that moved into the hollows long before the cold did and refused to leave. It "
     "flutters about erratically and bites whatever it bumps into, which today is you."},
    {"arctic chameleon",
     "Normally arctic chameleons use their shifting colors as a way to hide from danger. Now it "
     "seems they've formed color-coded beastial factions in the shifting dungeon environment."},
    {"winter ant",
     "An ant grown to the size of a small dog, with a frosty carapace and the work ethic of its "
     "whole colony. It does not hate you personally. You are simply on the menu."},
    {"spear-horn deer",
     "A deer whose antlers have fused into one long, needle-sharp horn. Nobody knows whether it "
     "evolved for hunting or for jousting, but it clearly enjoys both."},
    {"frost crab",
     "A crab with a shell of blue ice that clicks its claws together like a nervous accountant. "
     "It scuttles sideways with surprising speed and pinches very hard."},
    {"carrion vulture",
     "This bald, patient bird has learned that adventurers in the hollows tend to become carrion "
     "sooner or later. It has decided to speed things along a little."},
    {"blood pixie",
     "A tiny winged creature with a sweet smile and very pointy teeth. Blood pixies are drawn to "
     "warm bodies, and you are, for the moment, one of the warmest around."},
    {"mud monster",
     "A heap of half-frozen mud that somehow got up and started walking. It smells of old swamp "
     "and squelches with every step, and it would love to give you a hug."},
    {"unknown larva",
     "Nobody has managed to identify what this pale, wriggling larva grows up into, mostly "
     "because nobody who watched it long enough came back to tell."},
    {"goblin duelist",
     "A goblin with a tiny rapier, a tinier moustache and an enormous ego. It has read several "
     "books about fencing and is eager to prove that all of them were wrong."},
    {"kobold archer",
     "Kobolds are not known for their courage, so this one prefers to shoot at you from a "
     "comfortable distance and complain loudly about the cold in between."},
    {"twisted cat",
     "Something bent this cat in ways cats should not bend, and it has been in a foul mood ever "
     "since. It still lands on its feet, although there seem to be a few too many of them."},
    {"toxic snake",
     "A bright green snake whose colors shout a clear warning to anyone with sense. Its bite "
     "carries a venom strong enough to spoil your whole afternoon."},
    {"war raven",
     "Ravens have followed armies for as long as there have been armies. This one got tired of "
     "waiting for the battle to finish and joined in with its iron-hard beak."},
    {"blink worm",
     "A fat worm that has mastered a trick most wizards spend years on: it vanishes from one "
     "spot and pops up in another. It still can't decide which end is its head."},
    {"slush ooze",
     "A puddle of grey slush that crawls about on its own and swallows whatever it touches. "
     "Stepping in it ruins your boots, and then the rest of you."},
    {"thorny beetle",
     "A beetle covered in spiky thorns that make it look like a walking bramble bush. Hitting it "
     "barehanded is a lesson you only need once."},
    {"gnome marksman",
     "A gnome with a crossbow, a monocle and a notebook full of ballistic tables. It has "
     "calculated exactly where to hit you and is quite smug about it."},
    {"yeti child",
     "A fluffy yeti cub that looks absolutely adorable right up to the moment it bites. "
     "Somewhere nearby its parents are probably wondering where it went."},
    {"tar sludge",
     "A slow, glistening mass of black tar that has somehow learned to want things. Mostly it "
     "wants you stuck inside it, which it would find very comforting."},
    {"walrus",
     "A huge, whiskered walrus that has wandered far from any sea and is deeply annoyed about "
     "it. Its tusks are long, its temper is short and its breath is awful."},
    {"giant ant",
     "Bigger and meaner than its wintry cousins, this giant ant carries mandibles that could "
     "snip a spear in half. It seems to consider you an interesting new food source."},
    {"jelly slime",
     "A wobbling, translucent blob that quivers delightfully when poked. Unfortunately it also "
     "digests whatever pokes it, so you might want to stop doing that."},
    {"sabre-clawed wolverine",
     "A wolverine is already the angriest animal alive. Give it claws like curved sabres and you "
     "get this, a furry whirlwind of pure bad attitude."},
    {"cave kangaroo",
     "Nobody knows how a kangaroo ended up in a frozen cave, least of all the kangaroo. It has "
     "coped by becoming an expert kickboxer, and it wants a sparring partner."},
    {"halfling slinger",
     "A cheerful little halfling with a sling and a bag of suspiciously smooth stones. It hums a "
     "merry tune while aiming at your forehead."},
    {"animated snowman",
     "Someone built a snowman down here and some stray enchantment did the rest. It has a carrot "
     "nose, coal eyes and a strong dislike of anyone who is warm."},
    {"vudezil leech",
     "A leech from the marshes of Vudezil, fat and slimy and always hungry. Once it latches on "
     "it is very hard to convince it to let go."},
    {"translucent dire fox",
     "You can see right through this large fox, which makes it hard to tell where it is until "
     "its teeth are in you. It is quite real, however ghostly it looks."},
    {"horror spider",
     "A spider of truly nightmarish size with far too many eyes, all of them looking at you. "
     "Even brave warriors have been known to freeze at the sight of it."},
    {"three-armed skeleton",
     "A skeleton with one arm more than it should have, assembled by a necromancer who was "
     "either careless or very creative. It swings all of them at once."},
    {"cold-heart harpy",
     "Half woman, half bird and wholly unpleasant, this harpy shrieks insults at you while "
     "diving in with frozen talons. She has never said a kind word in her life."},
    {"snow piranha",
     "A fish that swims through loose snow as easily as through water, which is unnatural "
     "enough. Its mouth full of needle teeth is the more pressing problem."},
    {"blue orc",
     "An orc whose skin has turned blue from years in the cold. It blames you personally for the "
     "weather and intends to settle the matter with an axe."},
    {"cryomancer",
     "A wizard who specialised in ice magic and moved down here because the climate suits his "
     "research. He sees you as an excellent subject for his next experiment."},
    {"polar crocodile",
     "A crocodile with a thick layer of blubber and white scales that blend into the snow. It "
     "lies perfectly still for hours and then moves very, very fast."},
    {"unstable golem",
     "A golem whose maker clearly skipped a few steps of the instructions. It twitches, sparks "
     "and grinds its joints, and it could fall apart at any moment, possibly onto you."},
    {"wolf",
     "A lean grey wolf, hungry after a long winter that never ends down here. It circles you "
     "with a patient, calculating look in its yellow eyes."},
    {"lynx",
     "A wild cat with tufted ears and huge paws made for walking on snow. It moves without a "
     "sound and pounces before you notice it was ever there."},
    {"zombie",
     "A shambling corpse that never got the message that it is supposed to lie down and rest. It "
     "is slow and stupid, but it is also very persistent."},
    {"dragonfly",
     "An oversized dragonfly with shimmering wings and a jaw that looks far too strong for an "
     "insect. It darts about so fast that your eyes struggle to follow it."},
    {"floating eye",
     "A single huge eye hovering in the air with no visible means of support. It stares at you "
     "unblinking, and the longer you look back the less you can move."},
    {"deep dwarf",
     "A dwarf from the deepest mines, pale from never seeing the sun and grim from never seeing "
     "a reason to smile. He considers these tunnels his and you a trespasser."},
    {"yeti",
     "A towering mass of white fur and muscle with a roar that shakes snow from the ceiling. "
     "Whatever stories you heard about yetis, they understated the smell."},
    {"enchanted icicle",
     "A long spear of ice that broke off the ceiling and, thanks to some lingering spell, "
     "refused to stay on the ground. Now it flies at people point first."},
    {"rust predator",
     "A beast with a leathery hide and long feelers that sniffs out metal from afar. It does not "
     "eat people, only their gear, but it is not gentle about getting it."},
    {"ettin",
     "A two-headed giant whose heads rarely agree on anything except that you would make a fine "
     "snack. They argue constantly, which doesn't slow their clubs down at all."},
    {"centaur archer",
     "Half man and half horse, with a longbow and the pride of a whole tribe. It keeps its "
     "distance and shoots with the ease of someone who never misses a practice day."},
    {"frostbite wisp",
     "A tiny drifting light that looks like a lost spark of starlight. Touch it and it leaves a "
     "biting chill in your flesh that lingers long after it has gone."},
    {"orc slavemaster",
     "A hulking orc with a whip and the confidence of someone used to being obeyed. It looks at "
     "you and plainly sees a new worker for its masters in the deep."},
    {"troll spearthrower",
     "A troll that discovered it could throw spears instead of just hitting things with them. "
     "This was a great leap forward in troll technology, and it is very proud."},
    {"polar bear",
     "An enormous white bear, the true king of the frozen wastes. It is curious about you in the "
     "way that a cook is curious about an unfamiliar vegetable."},
    {"snow leopard",
     "A graceful spotted cat with a long, thick tail. It stalks silently along the walls, "
     "waiting for the moment you turn your back."},
    {"ghoul",
     "A gaunt, grey-skinned eater of the dead who has grown tired of waiting for its meals to "
     "die on their own. Its claws carry filth you really don't want in a wound."},
    {"swarm of iceflies",
     "A buzzing cloud of tiny frost-white flies. One of them is a nuisance; a whole swarm is a "
     "whirling, stinging blizzard that gets into your ears."},
    {"chupacabra",
     "A spiny, scaly creature from the tales of far-off farmers, known for draining goats of "
     "their blood. It seems to have decided that you will do instead of a goat."},
    {"snow serpent",
     "A long white serpent that glides beneath the snow and bursts out where you least expect "
     "it. Its coils are strong enough to crush a barrel."},
    {"spike beast",
     "A squat, bristling creature covered in spikes from snout to tail. It does not need to be "
     "clever: it just runs at things and lets the spikes do the talking."},
    {"rothe",
     "A shaggy, musk-scented cousin of the ox that lives in underground herds. It looks placid, "
     "but it charges with its horns lowered at the slightest provocation."},
    {"ogre",
     "A big, dim and perpetually hungry brute with a club made from a whole tree trunk. It is "
     "not sure what you are, but it is sure you would go well with potatoes."},
    {"ice walker",
     "A figure of living ice that strides through the tunnels without tiring. It leaves a trail "
     "of frost behind it and a trail of frozen adventurers too."},
    {"imp",
     "A small, red and extremely rude demon that cackles at your misfortune and causes most of "
     "it. The invading forces use imps as scouts, and as pests."},
    {"fiery fog",
     "A glowing orange mist that drifts through the cold air like a warm breath from below. It "
     "is warm alright: it scorches everything it wraps around."},
    {"black elf archer",
     "An elf from the dark cities far below, with skin like polished obsidian and a bow of black "
     "wood. It is elegant, patient and utterly without mercy."},
    {"doppelganger",
     "It looks... just like you? What? Do you really have a nose like that? Oh wait, it also "
     "wants you dead, possibly to become the only real you."},
    {"sharpshooter",
     "A grizzled human marksman who came down here for the bounties and stayed for the sport. It "
     "will shoot at anything that moves, and you are moving."},
    {"floating wall",
     "Part of the wall has detached itself and is drifting around on its own. You are not quite "
     "sure whether to fight it or to tell a mason about it."},
    {"hrimthurs",
     "A frost giant out of the old northern sagas, taller than three men and colder than the "
     "deepest glacier. The legends say they were here before the gods."},
    {"liquid wight",
     "The restless spirit of someone who drowned in the icy lakes below. It flows like black "
     "water and its touch chills you right down to your soul."},
    {"earth elemental",
     "A living mass of rock and soil, summoned from the bones of the world. It is slow and "
     "ponderous, but trying to hurt it feels like punching a mountain."},
    {"hellhound",
     "A black hound with glowing coals for eyes and smoke curling from its jaws. The demons "
     "brought them as hunting dogs, and they have caught your scent."},
    {"ice ooze",
     "A glistening, freezing slime that crawls along the floor and hardens whatever it touches "
     "into ice. It considers you a fine addition to its collection."},
    {"genie",
     "A spirit of the air in a fine turban, bound long ago to some lamp and now free and rather "
     "bitter about it. Don't expect it to grant you any wishes."},
    {"air elemental",
     "A howling vortex of wind given a will of its own. It tears at your cloak, whips up the "
     "snow and hurls you about like a leaf in a storm."},
    {"wintry treant",
     "An ancient tree spirit whose forest froze over, sending it wandering into the depths in "
     "search of warmth. Its bark is covered in ice and its patience has run out."},
    {"clay golem",
     "A man-shaped figure of hardened clay, animated by a word of power written on its forehead. "
     "It follows its last orders to the letter, and they concern you."},
    {"rolling boulder",
     "A big round boulder that rolls around the tunnels with an apparent purpose. Whether it is "
     "cursed, possessed or just very determined, it flattens whatever it meets."},
    {"strange tentacle",
     "A slimy tentacle reaching out of a crack in the ground. You can't see what it is attached "
     "to, and frankly you would rather not find out."},
    {"fairy bowman",
     "A tiny winged archer with a bow no bigger than a twig. Its arrows are small, but it fires "
     "them with uncanny precision at the soft parts of you."},
    {"shadow",
     "A patch of darkness that moves on its own and has no body to cast it. It slides along the "
     "walls and reaches for you with cold, grasping fingers."},
    {"fluff dragon",
     "A young dragon with a coat of thick white fluff instead of scales, bred for the cold. It "
     "looks like a plush toy, but its bite is all dragon."},
    {"fire elemental",
     "A roaring pillar of living flame that melts the snow wherever it goes. In this frozen "
     "place it would be welcome company, if it didn't want to burn you to cinders."},
    {"snow diver",
     "A sleek white beast that swims through deep snowdrifts like a seal through water. It "
     "surfaces right beneath your feet with its jaws wide open."},
    {"pyromancer",
     "A fire mage who came down here to warm the place up a bit. Judging by the scorched corpses "
     "around, he is overdoing it, and you look flammable."},
    {"dust cloud",
     "A swirling cloud of grit and ash that blinds the eyes and chokes the lungs. Nobody is sure "
     "whether it is alive, but it certainly behaves like it is."},
    {"recycler",
     "A rubbery scavenger that roams the tunnels and eats whatever the adventurers leave behind, "
     "bones and armour included. It is not fussy about leftovers still alive."},
    {"mummy",
     "An ancient corpse wrapped in rotting linen, preserved by spells and spite. It comes from "
     "some long forgotten tomb, and it has a curse for anyone who disturbs it."},
    {"animated sword",
     "A fine sword floating in mid air with no hand to hold it. It fences better than most "
     "masters, and it never gets tired or loses its nerve."},
    {"demonic crossbowman",
     "A horned demon of the invading forces, armed with a heavy crossbow and a cruel sense of "
     "humor. It reloads while laughing, which is unsettling."},
    {"ice elemental",
     "A jagged form of living ice summoned from the heart of an eternal glacier. The air around "
     "it is so cold that breathing it hurts."},
    {"wyvern",
     "A two-legged lesser cousin of the dragons with leathery wings and a barbed tail. It lacks "
     "a dragon's brains and fire, but certainly not its appetite."},
    {"snow walker",
     "A gaunt, blue-skinned wanderer of the frozen depths with eyes like chips of ice. It "
     "strides through blizzards as if they were a gentle breeze."},
    {"minotaur",
     "A bull-headed giant who has spent so long in underground mazes that it feels right at home "
     "here. It lowers its horns and charges with a deafening bellow."},
    {"orb of destruction",
     "A crackling sphere of pure magical force, conjured by some demonic artillerist and then "
     "left to roam. It hums menacingly and destroys whatever it touches."},
    {"gargoyle",
     "A stone creature that looks like a grotesque statue until it moves. It perches in the "
     "shadows, waiting for you to pass by and turn your back."},
    {"razor-wing penguin",
     "A penguin whose flippers have grown edges sharp enough to shave with. It waddles "
     "comically, slides on its belly with alarming speed and slices you to ribbons."},
    {"black elf hunter",
     "A dark elf tracker who hunts the strongest prey of the depths for sport. It has been "
     "following your footprints for a while now, and it is closing in."},
    {"iceman",
     "A man who froze solid long ago and somehow kept walking. His body is pure ice and his mind "
     "is long gone, leaving only a chilling hatred of the living."},
    {"ghastly assassin",
     "A hooded killer with a pale face and eyes that never blink. It slips through the shadows "
     "and strikes where the armour is thinnest."},
    {"demon",
     "One of the many foot soldiers of the demonic invasion, all horns and claws and bad "
     "manners. Alone it is a nuisance; the problem is that there are so many of them."},
    {"manifestation of energy",
     "A flickering knot of raw power that escaped from some overloaded spell. It crackles and "
     "sizzles, and it drains the vigor out of anyone who touches it."},
    {"wraith",
     "A spectral figure in tattered robes, the remnant of someone who refused to die properly. "
     "Its touch drains the life right out of you, and it is always hungry."},
    {"ice statue",
     "A beautifully carved statue of ice, so lifelike that you wonder who the sculptor was. Then "
     "it turns its head towards you and you stop wondering."},
    {"illusion",
     "It looks like a monster, it sounds like a monster, and it hits like a monster. Perhaps it "
     "is only a trick of the mind, but the bruises feel real enough."},
    {"spike golem",
     "A golem of iron bristling with long spikes, built by someone who thought ordinary golems "
     "were too friendly. Hugging it is strongly discouraged."},
    {"fiend",
     "A cruel and cunning demon of the higher ranks, who commands lesser demons with a sneer. It "
     "fights with relish and savours every moment of your suffering."},
    {"chilling fog",
     "A thick white mist that rolls silently across the floor. It looks harmless, but wherever "
     "it passes the air turns so cold that your breath freezes in your throat."},
    {"ghost",
     "The pale, translucent shade of a long dead adventurer, still wandering the tunnels where "
     "it fell. It seems to hold a grudge against those who are still breathing."},
    {"mammoth",
     "A woolly giant from a colder age, with tusks as long as spears and feet that could flatten "
     "a cart. It trumpets in anger and the whole cave shakes."},
    {"pale siren",
     "A beautiful woman with skin as white as snow who sings a haunting song in the dark. Those "
     "who follow the song never come back, and you can hear it now."},
    {"degrader",
     "A gnarled little creature that feeds on craftsmanship: it gnaws and scratches at your gear "
     "until the finest armour is reduced to scrap. It seems very pleased with itself."},
    {"ice-water drake",
     "A sleek drake that lives in the freezing waters under the ice. It breathes a spray of "
     "water so cold it turns to ice in mid air."},
    {"poltergeist",
     "An invisible, noisy spirit with a childish love of mischief. It throws things, it knocks "
     "things over, and when it gets bored of that it starts throwing you."},
    {"balor",
     "A huge demon wreathed in flame and shadow, with a whip in one hand and a sword in the "
     "other. The invaders brought it as a siege engine, and it is very good at its job."},
    {"mindflayer",
     "A purple-skinned horror with a head like an octopus and a taste for brains. It probes your "
     "thoughts with its mind while its tentacles reach for your skull."},
    {"lich",
     "A wizard who cheated death by binding his soul to a hidden vessel. Centuries of undeath "
     "have made him powerful, patient and terribly full of himself."},
    {"blood beast",
     "A hulking creature of red muscle that seems to have no skin at all. It is drawn to the "
     "smell of blood, and it gets stronger and angrier the more it spills."},
    {"electric creature",
     "A twitching creature of sparks and crackling arcs. Its fur stands on end, the air smells "
     "of thunder, and touching it is a shocking experience."},
    {"lost soul",
     "A wailing spirit that strayed too far from the afterlife and can't find the way back. It "
     "is miserable, and it would like you to share its misery for eternity."},
    {"iron archon",
     "A towering armoured guardian from some celestial order, now corrupted by the invasion. It "
     "still speaks of law and justice while it tries to crush you."},
    {"behemoth",
     "A colossal, thick-skinned beast as big as a house, with a hide that turns blades. It is "
     "mostly just trying to walk somewhere, and you happen to be in the way."},
    {"revenant",
     "A corpse that came back from the grave with one burning purpose: vengeance. It doesn't "
     "matter to it that you were not the one who killed it."},
    {"fallen angel",
     "A once radiant servant of the heavens, cast down for reasons it won't discuss. Its wings "
     "are torn and its halo is tarnished, but its sword is still sharp."},
    {"vampire",
     "An elegant, pale nobleman of the night who finds the eternal darkness of the hollows most "
     "agreeable. He is courteous, well dressed and very thirsty."},
    {"flying skull",
     "A grinning skull that floats through the air trailing wisps of green flame. It cackles and "
     "snaps its teeth, and it is much faster than you would expect from a head."},
    {"red dragon",
     "A mighty dragon with scales the color of fresh blood and a breath of roaring fire. It has "
     "come to the frozen hollows for the treasure and stays for the screaming."},
    {"gelid mutant",
     "A misshapen creature twisted by the cold magic of the depths, with too many limbs and "
     "icicles growing out of its back. It seems to be in constant pain, and it shares it."},
    {"efreet",
     "A proud spirit of fire from a land of brass cities, summoned here against its will. It is "
     "furious about the cold, and it plans to take that out on you."},
    {"chimera",
     "A monstrous blend of lion, goat and serpent, each head with its own opinion and all of "
     "them hungry. It is the kind of beast that gives alchemists nightmares."},
    {"wyrm",
     "An ancient, wingless dragon as long as a river, coiled in the depths for ages. It has "
     "grown huge, wise and very cranky about being disturbed."},
    {"massive tentacle",
     "A tentacle as thick as a tree trunk, thrashing out of a fissure in the rock. Whatever it "
     "is attached to must be unimaginably huge, and it seems to be hungry."},
    {"abomination",
     "A nightmarish heap of stitched flesh, extra limbs and mismatched heads, made by someone "
     "who should have had their laboratory taken away. It is both pitiful and terrifying."},
    {"frozen sphinx",
     "A great winged lion with the face of a woman and a coat of frost. She asks a riddle of "
     "every traveller, and she has never liked any of the answers."},
    {"titan",
     "A giant of the oldest kind, as tall as the cave allows and stronger than any mortal "
     "creature. Legends say the titans shaped the mountains with their bare hands."},
    {"frost devil",
     "Devil is an honorary title given to demons on the very highest hierarchical tier for "
     "furthering Hell's sadistic plans considerably."},
    {"Vir've",
     "A lieutenant of the invading demonic forces, this feminine demon looks like a teacher, "
     "trainer or perhaps an instructor of lesser troops. You certainly wouldn't like to get "
     "punished by her as she seems to have very sharp eyes for weakness."},
    {"Ikuazz",
     "A captain of the invading demonic forces, this lanky demon moves with the frantic speed of "
     "someone who is always late for a meeting. He strikes twice before you have finished "
     "blinking once."},
    {"Omuerp",
     "A major of the invading demonic forces, this bloated demon rules his floor like a petty "
     "tyrant. He is smug and greedy, and he laughs the loudest at his own jokes and at your "
     "pain."},
    {"Nonehes",
     "A colonel of the invading demonic forces, this cold and calculating demon treats the whole "
     "invasion as a game of strategy. You are a piece on his board, and not a very important "
     "one."},
    {"Uramesiel",
     "The general of the invading demonic forces, this bastard is behind the whole invasion, "
     "comfortably drenched in the pale blood of virgins while others do the dirty work. He seems "
     "to be ever shifting, at times blurred and at others as if his whole body was "
     "mirror-twisted."},
};

// Each word keeps its trailing space on purpose. The space makes the test match whole words only,
// so a kind called "toughskin" would not lose its first five letters, and it is erased along with
// the word, so that "tough ogre" becomes "ogre" and not " ogre", which would match no row. A new
// variant word has to be added here with its space, or monsters that carry it fall through to the
// stock sentence. Like the rows, these are plain literals and take no memory at startup.
const char* const variantWords[] = {"superior ", "quick ", "fierce ", "tough ", "agile "};

}  // namespace

// Gives access to the one table that all lookups share. The reference is not const, so a caller
// can change the rows, and what it changes is what later lookups see. Filling is the job of
// monsterDescription: code that wants to read the rows directly should make a lookup first, or be
// ready for zero rows. Putting a row in before the first lookup has a lasting effect, since a
// table that is not empty is taken as complete and the built-in texts are then not loaded.
std::vector<MonsKuvaus>& monsterDescriptions() {
    // A static inside the function is constructed when control first reaches this line, not before
    // main as a global vector would be. That keeps the rule about early memory and also removes
    // any question of the order in which globals of different source files are set up: whoever
    // calls first gets a constructed vector. Later calls skip the construction and find the same
    // object with its contents intact.
    static std::vector<MonsKuvaus> table;
    // Returning a reference to a local is fine here only because the local is static and outlives
    // the call. A copy would break the lookup, which fills the table through this reference: the
    // rows would go into a temporary vector, the shared one would stay empty, and every lookup
    // would build all the rows again.
    return table;
}

// Finds the text for a monster's name in three steps: fill the table if this is the first call,
// strip the variant word, then search for what is left. The name is taken by value because it is
// shortened in place, so the caller's own string keeps its "quick " or "fierce ". For example
// "quick rat" is cut to "rat" and matches the first row. The result is a string of its own, so it
// stays valid whatever later happens to the table.
std::string monsterDescription(std::string name) {
    // This must be a reference. With a plain vector here the rows would be added to a local copy
    // and thrown away on return, and the next call would find the shared table empty again.
    std::vector<MonsKuvaus>& table = monsterDescriptions();
    // Emptiness is the only sign that the table has not been built; there is no separate flag. The
    // first call therefore pays for copying the texts and later calls go straight to the search.
    // Clearing the table through monsterDescriptions() makes the next lookup load the built-in
    // rows afresh, which also drops any changes made to them. Adding rows to a table that is
    // already filled does not trigger a reload.
    if (table.empty()) {
        // Takes room for all 141 rows, the 136 kinds and the five demons, in one allocation.
        // Without it the vector would grow in stages: with a library that doubles its capacity it
        // would go 1, 2, 4 and so on up to 256, which is nine allocations, with the earlier rows
        // moved each time. std::size reads the count from the array itself, so adding a kind needs
        // no change here. Only the capacity is set; the table is still empty after this line.
        table.reserve(std::size(descriptionRows));
        // Copies the rows in array order, so the table runs from the weakest kind to the strongest
        // and ends with the demons. The two values in the braces are matched to the new row by
        // position, name first and description second; swapping them would still compile, as both
        // are text, but no name would be found any more. From the first push_back on, the table
        // counts as filled for the test above.
        for (const DescriptionText& row : descriptionRows) table.push_back({row.name, row.description});
    }

    // Spawning writes at most one of these words before a kind's name.
    for (const char* word : variantWords) {
        // Turned into a std::string so that its length, trailing space included, is at hand for
        // both the comparison and the erase. For "superior " that is 9 characters and for "quick "
        // it is 6. Using the same length in both places guarantees that exactly the matched
        // characters are removed and nothing of the kind's name.
        std::string prefix(word);
        // Compares only the start of the name, so a variant word further in is left alone. A name
        // shorter than the word, even an empty one, is simply unequal, because compare cuts the
        // range at the end of the string. The loop goes on after a match, and the words are tried
        // once each in array order: "superior quick rat" would lose both words, but "quick
        // superior rat" would keep "superior ", as that word had its turn before "quick " was
        // gone. With at most one word in front, the order makes no difference.
        if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    }
    // A plain scan from the weakest kind upwards, at most 141 comparisons when only the built-in
    // rows are present. The names in the array are all different, so the order does not affect the
    // answer for them. If a row with an existing name is appended to the table, the earlier row
    // still wins; to replace a text, change the row that is already there. Taking each row by
    // reference avoids copying its long text just to look at the name.
    for (const MonsKuvaus& row : table) {
        // The whole name has to be equal, not just its beginning. Several keys start with another
        // key, and a prefix test would mix them up: "yeti child" begins with "yeti", and "demonic
        // crossbowman" begins with "demon". Since the variant word is already gone, "tough yeti"
        // arrives here as "yeti" and skips the "yeti child" row, which comes earlier in the table.
        // The return copies the text, so changing the result leaves the table as it was.
        if (row.name == name) return row.description;
    }
    // Reached when no row has the remaining name: an empty name, a different spelling or case, a
    // variant word that is not in the list above, or a kind that was added to the game without a
    // row here. The caller gets an ordinary sentence that can be shown like any other, with no
    // separate sign of failure. When this sentence turns up in play, compare the monster's name
    // with the keys in the array and the words in variantWords first.
    return "Hmm, one can't say anything about this being. Strange.";
}
