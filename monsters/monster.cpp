#include "monsters/monster.h"

#include "core/globals.h"

void freeMonsterList() {
    Monster* m = monsterList;
    while (m) {
        Monster* next = m->next;
        delete m;
        m = next;
    }
    monsterList = nullptr;
}
