# The ddakji level templates.

def templates(first):
    return []
