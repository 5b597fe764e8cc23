-- The daily flight's board: players, the runs they submit (which are also the workers' job queue)
-- and each player's best verified run of a day.

CREATE TABLE players (
    id          text PRIMARY KEY CHECK (id ~ '^[0-9a-f]{32}$'),
    token_hash  bytea NOT NULL CHECK (octet_length(token_hash) = 32), -- SHA-256 of the secret
    name        text NOT NULL CHECK (char_length(name) BETWEEN 1 AND 16),
    created_at  timestamptz NOT NULL DEFAULT now(),
    -- Submissions in the current hour, for the per-player rate limit.
    window_start timestamptz NOT NULL DEFAULT now(),
    window_count integer NOT NULL DEFAULT 0
);

-- A run is written whole in one statement when it is submitted; its state then only moves on:
-- queued -> ranked | refused.
CREATE TABLE runs (
    id           bigserial PRIMARY KEY,
    player_id    text NOT NULL REFERENCES players (id),
    day          date NOT NULL,
    content_hash bytea NOT NULL CHECK (octet_length(content_hash) = 32), -- SHA-256 of the file
    replay       text NOT NULL,                 -- the file as submitted
    status       text NOT NULL DEFAULT 'queued' CHECK (status IN ('queued', 'ranked', 'refused')),
    reason       text,                          -- why a run was refused
    distance     real,                          -- as flown again by the server
    picked_up    real,
    frames       integer,
    final_hash   bytea,                         -- SHA-256 of the state the server's flight reached
    flown        text,                          -- the server's own replay of it (its path), for ghosts
    attempts     integer NOT NULL DEFAULT 0,
    submitted_at timestamptz NOT NULL DEFAULT now(),
    verified_at  timestamptz,
    UNIQUE (day, content_hash)
);
CREATE INDEX runs_queued ON runs (id) WHERE status = 'queued';
-- The same flight (the same state reached to the bit) is ranked once a day, whoever sends it.
CREATE UNIQUE INDEX runs_same_flight ON runs (day, final_hash) WHERE status = 'ranked';
CREATE INDEX runs_player ON runs (player_id, day);

CREATE TABLE board (
    day        date NOT NULL,
    player_id  text NOT NULL REFERENCES players (id),
    run_id     bigint NOT NULL REFERENCES runs (id),
    distance   real NOT NULL,
    reached_at timestamptz NOT NULL,
    PRIMARY KEY (day, player_id)
);
CREATE INDEX board_rank ON board (day, distance DESC, reached_at, run_id);
